#pragma once

#include <gtest/gtest.h>

#include <csignal>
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
