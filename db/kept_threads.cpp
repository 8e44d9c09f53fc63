// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/kept_threads.h"

#include "common/error.h"

#include <string>
#include <system_error>
#include <thread>

namespace plataora::db {

namespace {

// Runs queued jobs on detached threads that park between jobs. post() queues a job and starts a
// thread where too few are parked; work() takes jobs in order and runs them with the pool's mutex
// released, so a job may itself post. This separate mutex guards only which pool is the current
// database one.
std::mutex gDatabaseThreadMutex;

KeptThreads*& currentDatabaseThread()
{
    static KeptThreads* current = nullptr;
    return current;
}

} // namespace

KeptThreads& KeptThreads::databaseThread()
{
    // Never destroyed, nor those it replaces: parked threads wait on them
    // until the process ends.
    const std::lock_guard lock(gDatabaseThreadMutex);
    KeptThreads*& current = currentDatabaseThread();
    if (!current)
        current = new KeptThreads(1);
    return *current;
}

void KeptThreads::replaceDatabaseThread(const KeptThreads& stuck)
{
    const std::lock_guard lock(gDatabaseThreadMutex);
    KeptThreads*& current = currentDatabaseThread();
    // A pool already replaced is left alone, so giving up twice on one stuck thread keeps the
    // newer pool.
    if (current == &stuck)
        current = new KeptThreads(1);
}

KeptThreads& KeptThreads::statementThreads()
{
    static auto* const threads = new KeptThreads(0);
    return *threads;
}

void KeptThreads::post(std::function<void()> job)
{
    const std::lock_guard lock(mutex_);
    // A woken thread counts as idle until it takes its job, so queued jobs are set against idle
    // ones: 1 idle and 0 queued needs no thread, 1 idle and 1 queued does.
    if (idle_ <= jobs_.size() && (maxThreads_ == 0 || threads_ < maxThreads_)) {
        try {
            std::thread(&KeptThreads::work, this).detach();
            // Counted only once the thread has started; it waits for the mutex held here before
            // touching the counts.
            ++threads_;
        } catch (const std::system_error& e) {
            // Without a thread the job would never run, so this throws before queueing it.
            if (threads_ == 0)
                throw Error(
                    ErrorKind::Database,
                    Message(translatable("KeptThreads", "the statement's thread could not be started: %1"),
                            e.what()));
            // The threads there are take it in turn.
        }
    }
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

std::size_t KeptThreads::busy() const
{
    const std::lock_guard lock(mutex_);
    return threads_ - idle_ + jobs_.size();
}

void KeptThreads::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        --idle_;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // An exception that escapes the job ends the program.
        job();
        job = nullptr; // what the job holds goes before the thread parks
        lock.lock();
    }
}

} // namespace plataora::db
