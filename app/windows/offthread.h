#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>
#include <optional>

// Runs work, which may wait for other writers of the data folder, on a
// thread of its own and returns its result. Meanwhile the windows keep
// painting and their timers run; the user's clicks and keys wait until the
// work is done, so that nothing the work depends on can change under it.
template <typename Work> auto whileResponsive(Work work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result.emplace(work()); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    QApplication::restoreOverrideCursor();
    return std::move(*result);
}
