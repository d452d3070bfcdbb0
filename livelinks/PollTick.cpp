// The poll tick: every 200 ms, in a fixed order, the lamps, the info labels, the GPS log playback or
// the live GPS and multicast links, the simulated output, the network redraw and the packet node.
#include <cmath>

#include "LinkClock.h"
#include "LinkHandles.h"
#include "LiveLinks.h"
#include "NetModel.h"
#include "PacketNode.h"
#include "Task.h"

namespace orv {

namespace {

bool gTicking = false;

// My unit after the GPS moved it, unless the network redraw takes care of it.
void DrawMyUnit() {
    if (GpsBit(GpsRedraw) || TaskState != 0 || GPSunit <= 0 || !Units.contains(GPSunit)) return;
    if (LinkServices().drawUnits) LinkServices().drawUnits(GPSunit, GpsBit(GpsTrace) ? 2 : 1);
}

void PlayBack(double now) {
    if (!GpsLogReading() || !ScheduleDue(GPSplay, NextReadTime, now)) return;
    ScheduleAdvance(GPSplay, NextReadTime, now);
    const PlaybackStep step = PlayBackLines(
        links::Open().log,
        [](const QString& line) {
            ParseNmea(line);
            DrawMyUnit();
        },
        MaxPlaybackLinesPerTick);
    if (step.atEnd) {
        GpsStatusFlags &= ~GpsPlayback;
        CloseGpsLog();
    } else if (!step.sentenceReached) {
        // The line budget ran out before the next sentence: go on at the next tick.
        NextReadTime = 0;
    }
}

void Live(double now) {
    if (ReadGps()) DrawMyUnit();
    for (int i = 0; i < MaxDatagramsPerTick && PollMulticast(); ++i) {
    }
    if (ScheduleDue(GPStx, NextTxTime, now) && GpsBit(GpsSendMine)) {
        ScheduleAdvance(GPStx, NextTxTime, now);
        if (GPSunit > 0) SendUnitPosition(GPSunit);
    }
    if (now > NextReadTime && GpsBit(GpsSimulate)) {
        NextReadTime = now + 2;
        SendSimulatedRmc();
    }
}

void Redraw(double now) {
    if (!ScheduleDue(GPSdraw, NextRedrawTime, now) || TaskState != 0 || !GpsBit(GpsRedraw)) return;
    ScheduleAdvance(GPSdraw, NextRedrawTime, now);
    if (!PositionsChanged) return;
    if (LinkServices().drawNetworks) LinkServices().drawNetworks();
    if (LinkServices().refreshLinkWindow) LinkServices().refreshLinkWindow();
    PositionsChanged = false;
}

}  // namespace

void PollTick() {
    // The steps never let queued events run, so a tick cannot start inside another; the guard keeps
    // it so should a window opened from a step run its own event loop.
    if (gTicking) return;
    gTicking = true;
    const double now = LinkNow();
    if (now < LastTickTime) {
        // The clock went back: the schedule and the lamps start again from now.
        LampOffTime.fill(now);
        NextRedrawTime = NextTxTime = NextReadTime = now;
    }
    for (int i = 0; i < 3; ++i) {
        double& off = LampOffTime[static_cast<size_t>(i)];
        if (off > 0 && now > off) {
            ColourLamp(i, LampIdle);
            off = 0;
        }
    }
    LastTickTime = now;
    if (InfoLabelTime > 0 && std::abs(InfoLabelTime - now) > 20) {
        if (LinkServices().hideInfoLabels) LinkServices().hideInfoLabels();
        InfoLabelTime = 0;
    }
    if (GpsBit(GpsPlayback))
        PlayBack(now);
    else
        Live(now);
    Redraw(now);
    if (TaskState == 0 && AprsMode > 0)
        for (int i = 0; i < MaxPacketPollsPerTick && PollPacketNode(); ++i) {
        }
    gTicking = false;
}

}  // namespace orv
