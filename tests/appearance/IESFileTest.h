#pragma once

#include "appearance/IESPhotometry.h"
#include "support/IESStreamOracle.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Morvek::Testing
{

// A canonical photometric file without tilt data: 1000 lumens per lamp, 37 vertical angles from 0 to 90 and one
// horizontal angle, 0, followed by its candela values.
inline std::string CanonicalIESFile(const std::string& lumens = "1000")
{
    std::string text = "IESNA:LM-63-2002\n[TEST] canonical\n[MANUFAC] Morvek\nTILT=NONE\n1 " + lumens +
                       " 1 37 1 1 2 0.0 0.0 0.0\n1.0 1.0 100\n";
    for (int k = 0; k < 37; ++k)
    {
        text += std::to_string(k * 2.5) + (k % 10 == 9 ? "\n" : " ");
    }
    text += "\n0\n";
    for (int k = 0; k < 37; ++k)
    {
        text += std::to_string(1000 - k * 10) + " ";
    }
    return text + "\n";
}

inline ::testing::AssertionResult SameRecord(const IESPhotometry& actual, const IESPhotometry& expected)
{
    if (SameFields(actual, expected))
    {
        return ::testing::AssertionSuccess();
    }
    // Streamed, not joined with +: g++ 12 at -O3 warns of an overlap, which cannot happen, in "{" + string.
    const auto text = [](const IESPhotometry& r)
    {
        std::ostringstream fields;
        fields << "{" << std::to_string(r.firstVerticalAngle) << ", " << std::to_string(r.lastVerticalAngle) << ", "
               << std::to_string(r.firstHorizontalAngle) << ", " << std::to_string(r.lastHorizontalAngle) << ", "
               << std::to_string(r.lumens) << ", " << std::to_string(r.multiplier) << "}";
        return fields.str();
    };
    return ::testing::AssertionFailure() << "record " << text(actual) << ", expected " << text(expected);
}

// A fixture holding a temporary folder for photometric files, removed after each test.
class IESFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.empty()); }

    // Writes the bytes as the named file of the folder and answers its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    const ScratchFolder m_scratch{"IESFileTest"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

} // namespace Morvek::Testing
