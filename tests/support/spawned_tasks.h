#pragma once

#include "core/spawned.h"

#include <QElapsedTimer>
#include <QTest>

namespace test {
// Lets the work started without waiting (a message cleared after a while, a count written a
// moment after a lookup) end before the test process does; a task still waiting at exit
// would be reported as a leak.
inline void waitForSpawnedTasks(int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (spawnedRunning() > 0 && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
}
}  // namespace test
