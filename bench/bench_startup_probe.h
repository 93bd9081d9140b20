#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

// Ends a start-up run once its window has painted for the first time: prints the moment (the
// system-wide monotonic clock, in nanoseconds, so the driver can subtract the moment it started the
// process) and the processor time the process has used so far (user and system, in nanoseconds),
// which other processes' load moves far less than the moment; then leaves the event loop without
// closing the window, so nothing is saved.
class TFirstPaintProbe : public QObject {
public:
    explicit TFirstPaintProbe(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint has been flushed to the screen.
            QTimer::singleShot(0, [] {
                const auto ns = [](const timespec& t) {
                    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
                };
                timespec now{}, used{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
                std::printf("%lld %lld\n", ns(now), ns(used));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};
