// The main job: in a sandbox of its own (registry file, settings folder, exchange folder; nothing of the user's is
// touched), registers the add-in, lets the stand-in host load it through that registration, points the settings
// at the built starter and a stand-in scene application installed as "Morvek Stager", opens a sample part and a
// sample assembly, presses all seven buttons and shows for each command what reached the scene application. Then it
// builds a small scene, writes it to a scene file in the sandbox, reads that file into a fresh documents container
// and shows what was read and the text dump of each document. Exits with 0 when every step worked.
#include "CommandTable.h"
#include "DemoScene.h"
#include "DemoSceneFile.h"
#include "EndToEndSession.h"
#include "platform/Resources.h"
#include "platform/TextConversion.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using MorvekPlatform::HostCamera;

// How long each scene application that a starter waits for stays when there is a display, so that the starter's
// progress dialog is seen.
constexpr int kHoldWithDisplayMilliseconds = 1500;
// Longest field text on one line of the output.
constexpr qsizetype kFieldWidth = 100;

struct SampleDocument
{
    const char* title;
    LONG type;
    const char* copy_name;
    HostCamera camera;
};

const SampleDocument kSamples[] = {
    {"Sample part (document type 1, perspective view)",
     1,
     "tempMorvekFile.par",
     {{120.5, -80.25, 60}, {10, 20, 30}, {0, 0, 1}, VARIANT_TRUE, std::numbers::pi / 4, S_OK}},
    {"Sample assembly (document type 3, parallel view)",
     3,
     "tempMorvekFile.asm",
     {{400, -300, 250}, {0, 0, 50}, {0, 0, 1}, VARIANT_FALSE, 0.5, S_OK}},
};

std::string text(const QString& value)
{
    return value.toStdString();
}

void printStep(const char* what, bool ok)
{
    std::printf("  %-66s %s\n", what, ok ? "ok" : "FAILED");
}

// Prints a labelled field, its parts joined by separator and wrapped below the first part.
void printField(const char* name, const QStringList& parts, const QString& separator)
{
    QString line;
    QStringList lines;
    for (const QString& part : parts)
    {
        if (!line.isEmpty() && line.size() + separator.size() + part.size() > kFieldWidth)
        {
            lines << line + separator.trimmed();
            line.clear();
        }
        line += (line.isEmpty() ? QString() : separator) + part;
    }
    lines << line;
    std::printf("      %-13s %s\n", name, text(lines.join(QStringLiteral("\n                    "))).c_str());
}

// The caption of a command's button: the second of the texts of its string.
QString caption(HMODULE module, LONG command_index)
{
    LPCOLESTR stored = nullptr;
    const int length =
        LoadString(module, static_cast<UINT>(201 + command_index), reinterpret_cast<LPOLESTR>(&stored), 0);
    const QString all = QString::fromStdString(MorvekPlatform::ToUtf8(
        std::u16string_view(stored == nullptr ? u"" : stored, static_cast<std::size_t>(length))));
    return all.section(QLatin1Char('\n'), 1, 1).trimmed();
}

// The name of the document copy that command has the host save.
QString copyName(const Command& command, const SampleDocument& document)
{
    return command.copy == Copy::Step ? QStringLiteral("tempMorvekFile.stp") : QString::fromLatin1(document.copy_name);
}

QStringList expectedArguments(const Command& command, const QString& prefix, const SampleDocument& document)
{
    if (command.copy == Copy::None)
    {
        return {QString::fromLatin1(command.option)};
    }
    return {QString::fromLatin1(command.option), prefix + copyName(command, document),
            prefix + QStringLiteral("tempMorvekFile.cam"), QStringLiteral("-app_name"), QStringLiteral("SolidEdge")};
}

// What went wrong on the road of one command; empty when nothing did.
QStringList problems(const CommandRun& run, const Command& command, const QString& prefix,
                     const SampleDocument& document)
{
    QStringList found;
    if (run.answer != S_OK)
    {
        found << QStringLiteral("the add-in answered 0x%1")
                     .arg(static_cast<quint32>(run.answer), 8, 16, QLatin1Char('0'));
        return found;
    }
    if (!run.started)
    {
        found << QStringLiteral("the scene application did not start");
        return found;
    }
    if (!run.ended)
    {
        found << QStringLiteral("the scene application or the starter did not end");
    }
    if (run.arguments() != expectedArguments(command, prefix, document))
    {
        found << QStringLiteral("unexpected arguments");
    }
    if (run.starter_waited != command.starter_waits)
    {
        found << (command.starter_waits ? QStringLiteral("the starter did not wait")
                                        : QStringLiteral("the starter waited"));
    }
    if (command.copy != Copy::None)
    {
        if (run.exchangeFileSize(copyName(command, document)) <= 0)
        {
            found << QStringLiteral("no document copy");
        }
        if (run.cameraLines().isEmpty() == (command.copy == Copy::Native))
        {
            found << (command.copy == Copy::Native ? QStringLiteral("no camera") : QStringLiteral("a camera file"));
        }
    }
    return found;
}

QString shown(QString path, const QString& prefix)
{
    if (path.startsWith(prefix))
    {
        path.replace(0, prefix.size(), QStringLiteral("<exchange>/"));
    }
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

QStringList argumentsText(const CommandRun& run, const QString& prefix)
{
    QStringList shown_arguments;
    const QStringList arguments = run.arguments();
    for (const QString& argument : arguments)
    {
        shown_arguments << shown(argument, prefix);
    }
    return shown_arguments;
}

QStringList exchangeText(const CommandRun& run)
{
    if (run.exchangeFolder().isEmpty())
    {
        return {QStringLiteral("nothing handed over")};
    }
    QStringList files;
    const QStringList names = run.exchangeFiles();
    for (const QString& name : names)
    {
        files << QStringLiteral("%1 (%2 bytes)").arg(name).arg(run.exchangeFileSize(name));
    }
    return files;
}

// The count values that follow label in the camera file's lines, joined by ", ".
QString valuesAfter(const QStringList& lines, const QString& label, int count)
{
    const qsizetype at = lines.indexOf(label);
    return at < 0 ? QStringLiteral("?") : lines.mid(at + 1, count).join(QStringLiteral(", "));
}

QStringList cameraText(const CommandRun& run)
{
    const QStringList lines = run.cameraLines();
    if (lines.isEmpty())
    {
        return {QStringLiteral("none read")};
    }
    const QString where = QStringLiteral("eye (%1), target (%2), up (%3)")
                              .arg(valuesAfter(lines, QStringLiteral("#Position"), 3),
                                   valuesAfter(lines, QStringLiteral("#target look at"), 3),
                                   valuesAfter(lines, QStringLiteral("#up vectort"), 3));
    QString lens = QStringLiteral("field of view %1, aspect ratio %2, ")
                       .arg(valuesAfter(lines, QStringLiteral("#field of view"), 1),
                            valuesAfter(lines, QStringLiteral("#aspect ratio"), 1));
    lens += valuesAfter(lines, QStringLiteral("#Parallel"), 1) == QLatin1String("True")
                ? QStringLiteral("parallel, viewer width ") + valuesAfter(lines, QStringLiteral("#Viewer width"), 1)
                : QStringLiteral("perspective");
    const QStringList camera = {where, lens};
    return camera;
}

enum class Arrival
{
    AsItShould,
    WithFaults,
    // A scene application did not start or a program did not end.
    Broken,
};

// Presses every button on document; answers how the commands arrived.
Arrival runDocument(EndToEndSession& session, const SampleDocument& document)
{
    std::printf("\n%s\n", document.title);
    session.openDocument(document.type, document.camera);
    const QString prefix = session.exchangePrefix();
    bool ok = true;
    for (const Command& command : kCommands)
    {
        const CommandRun run = session.press(command.index);
        const QStringList found = problems(run, command, prefix, document);
        const QString title =
            QStringLiteral("[%1] %2").arg(command.index).arg(caption(session.addInModule(), command.index));
        std::printf("\n  %-66s %s\n", text(title).c_str(),
                    found.isEmpty() ? "ok" : ("FAILED: " + text(found.join(QStringLiteral("; ")))).c_str());
        if (run.started)
        {
            printField("arguments", argumentsText(run, prefix), QStringLiteral("  "));
            printField("starter",
                       {run.starter_waited ? QStringLiteral("waited for the scene application (\"-wait\" taken off)")
                                           : QStringLiteral("started it and left")},
                       QString());
            printField("exchange", exchangeText(run), QStringLiteral(", "));
            printField("camera", cameraText(run), QStringLiteral(", "));
        }
        ok &= found.isEmpty();
        // A refused command starts nothing; a start that never came or a program that never ended would make
        // every later command wait in vain too.
        if (SUCCEEDED(run.answer) && (!run.started || !run.ended))
        {
            std::printf("\n  The road is broken; the remaining commands are left out.\n");
            return Arrival::Broken;
        }
    }
    return ok ? Arrival::AsItShould : Arrival::WithFaults;
}

void printLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
    {
        std::printf("      %s\n", line.c_str());
    }
}

// The documents filed in the current container, as a file would hold them.
std::vector<Morvek::CMorvekDocument*> filedDocuments()
{
    std::vector<Morvek::CMorvekDocument*> documents;
    Morvek::CMorvekDocumentsContainer::DocumentsContainer()->ListDocuments(documents);
    return documents;
}

// Builds the scene, writes it into the sandbox, reads it into a fresh container and shows what came back: the
// same description as the scene built, and the text dump of every document read.
bool runSceneFile(const QString& root)
{
    std::printf(
        "\nScene file: a small scene written to a .mvk file in the sandbox and read into a fresh container\n\n");
    Morvek::CMorvekDocument* built = DemoScene::Build();
    printStep("build the scene", built != nullptr);
    if (built == nullptr)
    {
        return false;
    }
    const std::vector<std::string> described = DemoScene::Describe(*built);
    printLines(described);

    const std::string path = text(root) + "/scene.mvk";
    const std::string shown_path = "<sandbox>/scene.mvk";
    std::size_t bytes = 0;
    std::string error;
    const bool written = DemoSceneFile::Write(path, bytes, error);
    printStep("prepare the documents for the write, write them, put them back", written);
    std::printf("      %s: %s\n", shown_path.c_str(),
                written ? (std::to_string(bytes) + " bytes written").c_str() : error.c_str());
    if (!written)
    {
        return false;
    }

    const bool read = DemoSceneFile::ReadIntoFreshContainer(path, bytes, error);
    const std::vector<Morvek::CMorvekDocument*> documents = filedDocuments();
    printStep("read the file into a fresh documents container", read);
    std::printf("      %s: %s\n", shown_path.c_str(),
                read ? (std::to_string(bytes) + " bytes read, " + std::to_string(documents.size()) +
                        (documents.size() == 1 ? " document" : " documents"))
                           .c_str()
                     : error.c_str());
    Morvek::CMorvekDocument* active = Morvek::CMorvekDocumentsContainer::DocumentsContainer()->ActiveDocument();
    const bool same = read && active != nullptr && DemoScene::Describe(*active) == described;
    printStep("the scene read is the scene written", same);
    if (active != nullptr)
    {
        printLines(DemoScene::Describe(*active));
    }
    for (const Morvek::CMorvekDocument* document : documents)
    {
        std::printf("\n  Text dump of the document read (CMorvekDocument::Print)\n\n");
        std::ostringstream dump;
        document->Print(dump);
        std::istringstream lines(dump.str());
        for (std::string line; std::getline(lines, line);)
        {
            std::printf(line.empty() ? "\n" : "    %s\n", line.c_str());
        }
    }
    return read && same;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int run(EndToEndSession& session)
{
    const bool on_screen = hasDisplay() && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen");
    if (on_screen)
    {
        session.setHoldMilliseconds(kHoldWithDisplayMilliseconds);
    }
    const QString root = session.root();
    std::printf("Morvek demo: the seven commands, from the stand-in Solid Edge host to the scene application, then a "
                "scene file\n\n");
    std::printf("  sandbox            %s (removed at the end)\n", text(root).c_str());
    std::printf("  starter            %s\n", text(session.starterProgram()).c_str());
    std::printf("  scene application  %s, \"Version\" 2.5 (a stand-in that records what it receives)\n",
                text(QString(session.sceneApplication()).replace(root, QStringLiteral("<sandbox>"))).c_str());
    std::printf("  exchange folder    %s, shown as <exchange>/\n",
                text(QString(session.exchangePrefix()).replace(root, QStringLiteral("<sandbox>"))).c_str());
    const std::string platform = on_screen ? std::string("yes: the starter shows its progress dialog")
                                           : "none: the starter runs on Qt's \"" +
                                                 qEnvironmentVariable("QT_QPA_PLATFORM").toStdString() + "\" platform";
    std::printf("  display            %s\n\n", platform.c_str());

    bool ok = session.prepared();
    printStep("sandbox: settings, scene application, exchange folder", ok);
    ok = ok && session.registerAddIn();
    printStep("register the add-in (MorvekRegisterServer)", ok);
    printField("", {session.registrationMessage()}, QString());
    ok = ok && session.connectHost();
    printStep("the host finds, loads and connects the add-in by its registration", ok);
    ok = ok && session.enterEnvironment() && session.commandBarButtonCount() == 7;
    printStep("the host enters an environment: 7 buttons on the bar \"Morvek\"", ok);
    if (!ok)
    {
        return 1;
    }
    for (const SampleDocument& document : kSamples)
    {
        const Arrival arrival = runDocument(session, document);
        ok &= arrival == Arrival::AsItShould;
        if (arrival == Arrival::Broken)
        {
            break;
        }
    }
    std::printf("\n");
    const bool disconnected = session.disconnectHost();
    printStep("the host disconnects and releases the add-in", disconnected);
    const bool unregistered = session.unregisterAddIn();
    printStep("unregister the add-in (MorvekRegisterServer -u)", unregistered);
    printField("", {session.registrationMessage()}, QString());
    const bool scene_file = runSceneFile(root);
    return ok && disconnected && unregistered && scene_file ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    // The starter and the scene application are started from here and inherit the platform choice.
    if (!hasDisplay() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QCoreApplication application(argc, argv);
    int result = 1;
    {
        EndToEndSession session;
        result = run(session);
    }
    std::printf(
        "\n%s\n",
        result == 0
            ? "Demo finished: every command reached the scene application as it should, and the scene file read back "
              "as written."
            : "Demo FAILED.");
    return result;
}
