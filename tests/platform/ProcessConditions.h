#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// What a test changes about its own process for a while, undone when the object goes.

// Acts as another user (the effective user and group "nobody") while it lives, so that what this process made
// before is another user's and the system's permissions apply to it. Only a process started by root can change
// its user and change back; any other keeps its user, whose permissions already apply.
class AsAnotherUser
{
public:
    static constexpr uid_t kUser = 65534;

    AsAnotherUser() : m_changed(geteuid() == 0 && setegid(kUser) == 0 && seteuid(kUser) == 0) {}
    ~AsAnotherUser()
    {
        if (m_changed)
        {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;

    bool Changed() const { return m_changed; }

private:
    bool m_changed;
};

// Lets this process write files of at most limit bytes while it lives: a write past it fails (as on a full disk),
// short or with EFBIG, instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_saved_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return m_set; }

private:
    rlimit m_saved = {};
    void (*m_saved_handler)(int) = nullptr;
    bool m_set = false;
};

// Gives the environment variable name a value (unset with null) while it lives; the variable is as it was before
// once the object goes, also after the test has set it again.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        const char* saved = std::getenv(name);
        m_was_set = saved != nullptr;
        m_saved = m_was_set ? saved : "";
        Set(value);
    }
    ~EnvironmentVariable() { Set(m_was_set ? m_saved.c_str() : nullptr); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

    void Set(const char* value)
    {
        if (value == nullptr)
        {
            unsetenv(m_name.c_str());
        }
        else
        {
            setenv(m_name.c_str(), value, 1);
        }
    }

private:
    std::string m_name;
    std::string m_saved;
    bool m_was_set = false;
};
