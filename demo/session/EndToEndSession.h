#pragma once

#include "CommandRun.h"
#include "StagerSandbox.h"
#include "platform/Module.h"
#include "platform/host/CSolidEdgeHost.h"

#include <QString>
#include <memory>

// The whole road of a command in a sandbox of its own: the add-in registered in a registry file of the sandbox,
// the stand-in host that loads it through that registration, the built starter as "MorvekStarter" in the
// settings, the stand-in scene application installed as "Morvek Stager" 2.5, and an exchange folder of the
// sandbox. Nothing outside the sandbox is read or changed; the environment is restored when the session ends.
// Every step answers whether it worked. Waiting runs the events of the application object, which the caller
// creates first.
class EndToEndSession
{
public:
    // exchange_folder_name is the exchange folder's path below the sandbox, with a trailing "/"; it is created and
    // becomes MORVEK_TEMP_DIR.
    explicit EndToEndSession(const QString& exchange_folder_name = QStringLiteral("exchange/"));
    ~EndToEndSession();
    EndToEndSession(const EndToEndSession&) = delete;
    EndToEndSession& operator=(const EndToEndSession&) = delete;

    // Whether the sandbox is in place: exchange folder, installed scene application, starter program.
    bool prepared() const;
    // Registers the add-in library as an admin does, with the platform's registration program.
    bool registerAddIn();
    // Creates the host, which finds, loads and connects the one registered add-in.
    bool connectHost();
    // The host enters an environment for the first time, so that the add-in adds its buttons.
    bool enterEnvironment();
    // The buttons the add-in added to the command bar "Morvek".
    int commandBarButtonCount() const;
    // Makes the host's active document one of type document_type, shown in a view with camera.
    void openDocument(LONG document_type, const MorvekPlatform::HostCamera& camera);
    // Presses the button of command_index and follows the command until the scene application and the starter
    // have ended (each wait bounded). The scene application is held while the run looks at the starter and, when
    // the starter waits for it, for the hold time more.
    CommandRun press(LONG command_index);
    // The host disconnects and releases the add-in, and goes.
    bool disconnectHost();
    // Unregisters the add-in with the platform's registration program.
    bool unregisterAddIn();
    // What the registration program said the last time it ran.
    QString registrationMessage() const { return m_registration_message; }

    // Keeps each scene application that a starter waits for running this long after its start, so that a person
    // sees the starter's progress dialog.
    void setHoldMilliseconds(int hold_milliseconds) { m_hold_milliseconds = hold_milliseconds; }

    QString root() const { return m_sandbox.root(); }
    // The sandbox, for what a caller sets up or reads beyond the session's steps.
    StagerSandbox& sandbox() { return m_sandbox; }
    // MORVEK_TEMP_DIR as the add-in reads it.
    QString exchangePrefix() const { return m_exchange_prefix; }
    QString starterProgram() const;
    QString sceneApplication() const { return m_scene_application; }
    // The add-in library once the host has loaded it, else null.
    HMODULE addInModule() const;
    // How often a scene application has started in this session.
    int sceneApplicationStarts() const;
    // The host from connectHost to disconnectHost, else null.
    MorvekPlatform::CSolidEdgeHost* host() const { return m_host.get(); }

private:
    // Runs the registration program with arguments; false unless it ended with 0.
    bool runRegistration(const QStringList& arguments);

    StagerSandbox m_sandbox;
    QString m_exchange_prefix;
    QString m_registry_file;
    QString m_scene_application;
    QString m_registration_message;
    std::unique_ptr<MorvekPlatform::CSolidEdgeHost> m_host;
    int m_hold_milliseconds = 0;
};
