/*
 * Tests SeqPolyClass's note audition and its start values. The RecordingListeners share one log
 * and tag each line with their name, so the order in which the hub calls its engine listeners
 * shows up as the order of the log lines.
 */
#include "sequencer/SeqPolyClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the calls it gets, tagged with its name, into a log shared by several listeners.
class RecordingListener : public SeqPolyClass_Listener
{
public:
    RecordingListener (std::string n, std::vector<std::string>& l) : name (std::move (n)), log (l) {}

    void ReceiveBuffer() override { log.push_back (name + " buffer"); }
    void Dump_Request (int type, int bank, int program) override
    {
        log.push_back (name + " dump " + std::to_string (type) + " " + std::to_string (bank) + " " + std::to_string (program));
    }
    void Play_Note_ON (int note, int velocity) override { log.push_back (name + " on " + std::to_string (note) + " " + std::to_string (velocity)); }
    void Play_Note_OFF (int note) override { log.push_back (name + " off " + std::to_string (note)); }

private:
    std::string name;
    // The log is held by reference and must outlive the listener; the fixture declares it before
    // the listeners, so it is built first.
    std::vector<std::string>& log;
};

class SeqPolyClassHub : public ::testing::Test
{
protected:
    SeqPolyClass hub;
    std::vector<std::string> log;
    RecordingListener first { "A", log }, second { "B", log };
};
} // namespace

TEST_F (SeqPolyClassHub, AuditionCallsEveryListenerLastAddedFirst)
{
    hub.engineListeners.add (&first);
    hub.engineListeners.add (&second);

    // Listeners are called last added first, and the first note creates 128 sounding flags, one
    // per pitch.
    hub.Play_Note_ON (60, 100);
    EXPECT_EQ (log, (std::vector<std::string> { "B on 60 100", "A on 60 100" }));
    EXPECT_EQ (hub.soundingNotes.size(), 128);

    log.clear();
    hub.Play_Note_ON (64, 90);
    // Notes off ends the sounding notes in rising pitch, passing each one to every listener, and
    // clears their flags, so the second call below sends nothing.
    hub.Play_Notes_OFF();
    EXPECT_EQ (log, (std::vector<std::string> { "B on 64 90", "A on 64 90", "B off 60", "A off 60", "B off 64", "A off 64" }));
    EXPECT_EQ (hub.soundingNotes.size(), 128);

    log.clear();
    hub.Play_Notes_OFF();
    EXPECT_TRUE (log.empty());
}

TEST_F (SeqPolyClassHub, SoundingFlags)
{
    hub.Play_Notes_OFF(); // nothing started: nothing to end, no flags made
    EXPECT_TRUE (hub.soundingNotes.isEmpty());

    hub.engineListeners.add (&first);
    // Pitch 130 lies past the 128 flags, so one flag is added; -1 gets no flag but still reaches
    // the listeners.
    hub.Play_Note_ON (130, 1); // past the flags: one flag is appended
    EXPECT_EQ (hub.soundingNotes.size(), 129);
    hub.Play_Note_ON (-1, 1); // no flag, still passed on
    EXPECT_EQ (hub.soundingNotes.size(), 129);
    hub.Play_Note_ON (127, 1);

    log.clear();
    hub.Play_Notes_OFF(); // notes above 127 are never ended
    EXPECT_EQ (log, (std::vector<std::string> { "A off 127" }));
}

TEST_F (SeqPolyClassHub, StartValues)
{
    EXPECT_EQ (hub.bank, nullptr);
    EXPECT_EQ (hub.currentTrack, 0);
    EXPECT_EQ (hub.currentTrackMode1, 0);
    EXPECT_EQ (hub.rowHeight, 18);
    EXPECT_EQ (hub.stepWidth, 30);
    EXPECT_EQ (hub.reservedA, 0);
    EXPECT_EQ (hub.reservedB, 0);
    EXPECT_EQ (hub.gridHeight, 484);
    EXPECT_EQ (hub.gridWidth, 946);
    EXPECT_EQ (hub.keyRulerWidth, 70);
    EXPECT_EQ (hub.topRow, 0);
    EXPECT_EQ (hub.firstStep, 0);
    EXPECT_FALSE (hub.lengthChanged);
    EXPECT_EQ (hub.windowWidth, 1024);
    EXPECT_EQ (hub.windowHeight, 748);
    EXPECT_FALSE (hub.playSelected);
    EXPECT_EQ (hub.reserved64, 0);
}
