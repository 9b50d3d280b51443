/*
 * Drives the MIDI calls over the loopback devices, where what is played on output N comes in on
 * input N, and compares what the callbacks recorded with what was sent. Delivery is asynchronous,
 * so the tests wait on a Recorder condition, or make a call that returns only when the work is
 * done, before they look at the results. Input buffers are prepared, then added, and must come
 * back before they can be unprepared or the device closed.
 */
#include <win16/hardware.h>
#include <win16/mmsystem.h>

#include "midi_test_util.h"

#include <cstring>
#include <memory>

using namespace platform::test;

namespace {

constexpr DWORD kFunction = CALLBACK_FUNCTION;

// An input device with four buffers linked into a ring and handed back by their flags, as the
// multimedia port driver does it.
class RingInput {
 public:
  // The Recorder must outlive this object, since the destructor's calls can still reach its
  // callback; the tests declare it first for that reason.
  RingInput(UINT device, Recorder& recorder, std::size_t bufferSize) {
    recorder.handBack = true;
    EXPECT_EQ(midiInOpen(&in, device, DWORD_PTR(&Recorder::Callback), recorder.Instance(), kFunction),
              MMSYSERR_NOERROR);
    for (auto& buffer : buffers) {
      buffer = std::make_unique<Buffer>(bufferSize);
      EXPECT_EQ(midiInPrepareHeader(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
      EXPECT_EQ(midiInAddBuffer(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    // Closes the ring by pointing the last buffer at the first. The links between the others are
    // not set here; the ring relies on the queue having chained them in the order they were added.
    buffers[3]->header.lpNext = &buffers[0]->header;
    EXPECT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  }
  ~RingInput() {
    // Opens the ring again before the reset, so that the queue has an end. The buffers are members
    // and are freed after this body has run, when the device is closed.
    buffers[3]->header.lpNext = nullptr;
    midiInStop(in);
    midiInReset(in);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
  }
  HMIDIIN in = 0;
  std::unique_ptr<Buffer> buffers[4];
};

TEST(MidiDevices, LoopbacksComeFirstWithTheirNames) {
  ASSERT_GE(midiOutGetNumDevs(), MIDI_LOOPBACK_DEVICES);
  ASSERT_GE(midiInGetNumDevs(), MIDI_LOOPBACK_DEVICES);
  MIDIOUTCAPS out{};
  MIDIINCAPS in{};
  // Device numbers start at 0 but the names count from 1, so device 1 is "Loopback Out 2".
  ASSERT_EQ(midiOutGetDevCaps(1, &out, sizeof out), MMSYSERR_NOERROR);
  EXPECT_STREQ(out.szPname, "Loopback Out 2");
  EXPECT_EQ(out.wTechnology, MOD_MIDIPORT);
  ASSERT_EQ(midiInGetDevCaps(0, &in, sizeof in), MMSYSERR_NOERROR);
  EXPECT_STREQ(in.szPname, "Loopback In 1");
  ASSERT_EQ(midiOutGetDevCaps(MIDI_MAPPER, &out, sizeof out), MMSYSERR_NOERROR);
  EXPECT_STREQ(out.szPname, "MIDI Mapper");
  EXPECT_EQ(out.wTechnology, MOD_MAPPER);
  EXPECT_EQ(midiOutGetDevCaps(500, &out, sizeof out), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiInGetDevCaps(500, &in, sizeof in), MMSYSERR_BADDEVICEID);
  HMIDIOUT handle;
  EXPECT_EQ(midiOutOpen(&handle, 500, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutOpen(&handle, 0, 1, 0, CALLBACK_WINDOW), MMSYSERR_INVALFLAG);
  EXPECT_EQ(midiOutShortMsg(0x7777, 0x90), MMSYSERR_INVALHANDLE);
}

TEST(MidiDevices, ShortMessagesCrossTheLoopbackInOrderAtInterruptTime) {
  Recorder sent, got;
  RingInput input(0, got, 256);
  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, 0, DWORD_PTR(&Recorder::Callback), sent.Instance(), kFunction),
            MMSYSERR_NOERROR);
  // The status is in the low byte: 0x403C90 is 90 3C 40. The list mixes messages of three, two and
  // one bytes, and 0x003C holds two data bytes with no status of its own.
  DWORD messages[] = {0x403C90, 0x003C, 0x0007C5, 0xF8, 0x7F07B0, 0x2010F2};
  for (DWORD m : messages) EXPECT_EQ(midiOutShortMsg(out, m), MMSYSERR_NOERROR);
  // F4 begins no message, so it is refused, and it must not turn up among the messages received.
  EXPECT_EQ(midiOutShortMsg(out, 0xF4), MMSYSERR_INVALPARAM);
  // The second is a running-status note-on with velocity 0.
  std::vector<DWORD> expected{0x403C90, 0x003C90, 0x0007C5, 0xF8, 0x7F07B0, 0x2010F2};
  ASSERT_TRUE(got.WaitFor([&](Recorder& r) { return r.shorts.size() >= expected.size(); }));
  EXPECT_EQ(got.shorts, expected);
  // Equal stamps are allowed, because neighbouring messages can fall in the same millisecond.
  for (std::size_t i = 1; i < got.stamps.size(); ++i) EXPECT_GE(got.stamps[i], got.stamps[i - 1]);
  EXPECT_TRUE(got.allAtInterruptTime);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  // Short messages cause no callback on the output side, so opening and closing are all it
  // records.
  EXPECT_EQ(sent.messages, (std::vector<UINT>{MOM_OPEN, MOM_CLOSE}));
}

TEST(MidiDevices, SixtyFourKilobyteSysexInSeveralBuffersBothWays) {
  Recorder sent, got;
  RingInput input(1, got, 1024);
  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, 1, DWORD_PTR(&Recorder::Callback), sent.Instance(), kFunction),
            MMSYSERR_NOERROR);
  auto message = SysexMessage(65536);
  midiOutShortMsg(out, 0x403C90);
  // Goes out as four buffers of 16384 bytes, between a note-on and a note-off that show whether
  // short and long data keep their order.
  SendLong(out, sent, message, 16384);
  midiOutShortMsg(out, 0x003C80);
  // The note-off was sent last, so once it has arrived the whole sysex has come in before it.
  ASSERT_TRUE(got.WaitFor([](Recorder& r) { return r.shorts.size() >= 2; }));
  EXPECT_EQ(got.sysex, message);
  EXPECT_EQ(got.shorts, (std::vector<DWORD>{0x403C90, 0x003C80}));
  // 65536 bytes fill 64 buffers of 1024 exactly. F7 is the last byte of the last one, so the end
  // of the message returns no extra part-filled buffer.
  EXPECT_EQ(got.returned.size(), 64u);  // the ring of four went round sixteen times
  EXPECT_TRUE(sent.allAtInterruptTime && got.allAtInterruptTime);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST(MidiDevices, ResetReturnsQueuedBuffersAndCloseWaitsForIt) {
  Recorder got;
  HMIDIIN in;
  ASSERT_EQ(midiInOpen(&in, 0, DWORD_PTR(&Recorder::Callback), got.Instance(), kFunction),
            MMSYSERR_NOERROR);
  Buffer a(64), b(64);
  EXPECT_EQ(midiInAddBuffer(in, &a.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
  midiInPrepareHeader(in, &a.header, sizeof(MIDIHDR));
  midiInPrepareHeader(in, &b.header, sizeof(MIDIHDR));
  EXPECT_EQ(midiInAddBuffer(in, &a.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  // A buffer already in the queue cannot be added a second time.
  EXPECT_EQ(midiInAddBuffer(in, &a.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInAddBuffer(in, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInUnprepareHeader(in, &a.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
  // Both came back, done and empty, before the reset returned.
  EXPECT_EQ(got.returned, (std::vector<MIDIHDR*>{&a.header, &b.header}));
  // Compares the whole flag word, so MHDR_INQUEUE must be gone too; that is what lets the
  // unprepare below succeed where it failed before the reset.
  EXPECT_EQ(a.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
  EXPECT_EQ(midiInUnprepareHeader(in, &a.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
  EXPECT_EQ(got.messages.front(), MIM_OPEN);
  EXPECT_EQ(got.messages.back(), MIM_CLOSE);
}

TEST(MidiDevices, StoppedInputDropsAndStopReturnsAPartBuffer) {
  Recorder got;
  HMIDIIN in;
  HMIDIOUT out;
  ASSERT_EQ(midiInOpen(&in, 0, DWORD_PTR(&Recorder::Callback), got.Instance(), kFunction),
            MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Buffer buffer(64);
  midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR));
  midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR));
  midiOutShortMsg(out, 0x403C90);  // not started yet: lost
  // Without this wait the note could still be on its way when the input starts, and would then be
  // recorded.
  midiOutReset(out);               // returns once the note (and the notes-off) went out
  midiInStart(in);
  Buffer piece(3);
  // There is no F7, so the sysex stays open and its three bytes wait in the 64-byte buffer.
  const BYTE start[3] = {0xF0, 0x43, 0x10};
  std::memcpy(piece.data.data(), start, 3);
  midiOutPrepareHeader(out, &piece.header, sizeof(MIDIHDR));
  midiOutLongMsg(out, &piece.header, sizeof(MIDIHDR));
  // A real-time byte passes without ending the sysex, so its arrival shows that the three bytes
  // before it have crossed. Another kind of status would cut the sysex short.
  midiOutShortMsg(out, 0xFE);
  ASSERT_TRUE(got.WaitFor([](Recorder& r) { return !r.shorts.empty(); }));
  midiInStop(in);
  // No wait is needed: the part-filled buffer has to be back by the time midiInStop returns.
  ASSERT_EQ(got.returned.size(), 1u);
  EXPECT_EQ(buffer.header.dwBytesRecorded, 3u);
  EXPECT_EQ(got.shorts, std::vector<DWORD>{0xFE});
  midiInReset(in);
  midiOutReset(out);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST(MidiDevices, LongMessageNeedsAPreparedHeaderAndCloseWaitsForIt) {
  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Buffer piece(16);
  EXPECT_EQ(midiOutLongMsg(out, &piece.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
  // The size passed must cover the header structure; 4 bytes do not.
  EXPECT_EQ(midiOutPrepareHeader(out, &piece.header, 4), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_INVALHANDLE);
}

TEST(MidiDevices, AHeldLoopbackIsNeverReadyAndStillPlaysUntilLetGo) {
  HMIDIOUT out;
  HMIDIIN in;
  ASSERT_EQ(midiOutOpen(&out, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInOpen(&in, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Buffer piece(4);
  ASSERT_EQ(midiOutPrepareHeader(out, &piece.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  platform::mm::HoldLoopback(1, true);
  EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MIDIERR_NOTREADY);
  EXPECT_EQ(midiOutLongMsg(out, &piece.header, sizeof(MIDIHDR)), MIDIERR_NOTREADY);
  // A refused buffer must not be left marked as queued, as it still has to be unprepared below.
  EXPECT_FALSE(piece.header.dwFlags & MHDR_INQUEUE);
  // While the loopback is held, both ends refuse to close although no buffer is queued on either.
  EXPECT_EQ(midiOutClose(out), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING);
  platform::mm::HoldLoopback(1, false);
  EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutUnprepareHeader(out, &piece.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST(MidiDevices, MapperPlaysThroughTheFirstDevice) {
  // The mapper is expected on the loopback only when there are no other outputs for it to choose.
  if (midiOutGetNumDevs() > MIDI_LOOPBACK_DEVICES) GTEST_SKIP() << "host ports present";
  Recorder got;
  RingInput input(0, got, 64);
  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  midiOutShortMsg(out, 0x403C91);
  ASSERT_TRUE(got.WaitFor([](Recorder& r) { return !r.shorts.empty(); }));
  EXPECT_EQ(got.shorts.front(), 0x403C91u);
  midiOutClose(out);
}

TEST(MidiJack, CardConnectorsMeetTheDevices) {
  std::vector<BYTE> cardGot;
  std::mutex mutex;
  // Bytes given to Send come in on input device 1, and what is played on output device 0 reaches
  // the lambda. The mutex guards cardGot because the lambda can run while the test thread polls.
  platform::hw::MidiJack jack(1, 0, [&](BYTE b) {
    std::lock_guard lock(mutex);
    cardGot.push_back(b);
  });
  Recorder got;
  RingInput input(1, got, 64);
  // A raw byte stream: 3C 00 has no status of its own and is read under the 90 before it, giving
  // 0x003C90.
  for (BYTE b : {0x90, 0x3C, 0x40, 0x3C, 0x00, 0xF0, 0x01, 0x02, 0xF7}) jack.Send(b);
  ASSERT_TRUE(got.WaitFor([](Recorder& r) { return r.shorts.size() >= 2 && r.sysex.size() >= 4; }));
  EXPECT_EQ(got.shorts, (std::vector<DWORD>{0x403C90, 0x003C90}));
  // Four bytes do not fill the 64-byte buffer; the F7 is what returns it.
  EXPECT_EQ(got.sysex, (std::vector<BYTE>{0xF0, 0x01, 0x02, 0xF7}));

  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  midiOutShortMsg(out, 0x0005C3);
  // The temporary Recorder only lends its polling loop; the condition ignores it and takes the
  // test's own mutex.
  ASSERT_TRUE(Recorder{}.WaitFor([&](Recorder&) {
    std::lock_guard lock(mutex);
    return cardGot.size() >= 2;
  }));
  EXPECT_EQ(cardGot, (std::vector<BYTE>{0xC3, 0x05}));
  midiOutClose(out);
}

}  // namespace
