/*
 * Starts the given work on a POSIX thread with the requested stack size and joins that thread
 * before returning, so the work can be handed over as a plain pointer to the caller's function
 * object.
 */
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <pthread.h>

namespace Morvek::Testing
{

namespace
{

void* RunWork(void* work)
{
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

} // namespace

void RunWithStackOf(std::size_t stack_size, const std::function<void()>& work)
{
    // std::thread cannot be given a stack size.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // pthread_attr_setstacksize refuses a size below PTHREAD_STACK_MIN, so a smaller request is
    // raised first.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN)), 0);
    pthread_t thread;
    const int made = pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(made, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

} // namespace Morvek::Testing
