// Test helper: waiting for what another process, a socket or a timer brings. The condition is
// tested while events run, up to a generous limit, so that a loaded machine only makes a test
// slower, never fails it; a test never waits a fixed time for such an event.
#pragma once

#include <QtTest/QTest>

namespace orv::testkit {

// A minute: far beyond what any of these events takes on an idle machine.
constexpr int kEventWaitMs = 60000;

// True as soon as `done()` holds, false when it still does not after `ms`.
template <typename Condition>
bool WaitUntil(Condition done, int ms = kEventWaitMs) {
    return QTest::qWaitFor(done, ms);
}

}  // namespace orv::testkit
