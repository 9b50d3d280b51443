// The MCI command interpreter: the devices each task opened, and the verbs they answer. Only
// "waveaudio" devices exist; they play WAV files from below the song's directory and never
// record, save or delete.
#include "mci_internal.h"

#include <win16/user.h>

#include "../user/task.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace platform::mci {
namespace {

constexpr std::string_view kWaveAudio = "waveaudio";

enum class Mode { Stopped, Playing, Paused };

// A device is identified by its task together with its alias. The voice is its slot in output_,
// and both frame counts are measured at the output's rate, after resampling, not at the file's
// own.
struct Device {
  HTASK task = 0;
  std::string alias;
  int voice = 0;
  std::uint64_t frames = 0;
  std::uint64_t playEnd = 0;  // where the last play was to stop, for resume
  bool paused = false;
};

// What an answer to status, when there is one, says.
struct Reply {
  Reply(MCIERROR code = MMSYSERR_NOERROR) : error(code) {}  // an error alone is a whole reply
  MCIERROR error;
  std::string text;
};

// The public methods that touch state take mutex_; the private ones expect it to be held already.
// As std::mutex is not recursive, a private method must not call back into a public one.
class Interpreter {
 public:
  Reply Send(const Command& command) {
    std::lock_guard lock(mutex_);
    WatchTaskEnds();
    const HTASK task = GetCurrentTask();
    // Opening comes before the lookup because the device does not exist yet. The three refused
    // verbs also come first, so "record x" answers an unsupported function even when x is not
    // open.
    if (SameWord(command.verb, "open")) return {Open(task, command)};
    if (SameWord(command.verb, "record") || SameWord(command.verb, "save") || SameWord(command.verb, "delete"))
      return {MCIERR_UNSUPPORTED_FUNCTION};
    // Only close accepts "all", and it reaches just the calling task's devices. Having none open
    // is still a success.
    if (SameWord(command.device, "all")) {
      if (!SameWord(command.verb, "close")) return {MCIERR_CANNOT_USE_ALL};
      if (!command.arguments.empty()) return {MCIERR_UNRECOGNIZED_KEYWORD};
      CloseAll(task);
      return {};
    }
    Device* device = Find(task, command.device);
    if (!device) return {MCIERR_INVALID_DEVICE_NAME};
    return Run(*device, command);
  }

  // A null or empty directory removes the entry, after which opens from this task answer
  // MCIERR_FILE_NOT_FOUND. Devices already open keep playing, since their sounds are in memory.
  void SetDirectory(const char* directory) {
    std::lock_guard lock(mutex_);
    WatchTaskEnds();
    const HTASK task = GetCurrentTask();
    if (directory && *directory)
      directories_[task] = directory;
    else
      directories_.erase(task);
  }

  // The task's directory stays, so it can open files again afterwards; ForgetTask drops both.
  void CloseTaskDevices(HTASK task) {
    std::lock_guard lock(mutex_);
    CloseAll(task);
  }

  // A task that ended leaves no device and no directory behind.
  void ForgetTask(HTASK task) {
    std::lock_guard lock(mutex_);
    CloseAll(task);
    directories_.erase(task);
  }

  static Interpreter& Get() {
    static auto* interpreter = new Interpreter;  // never destroyed: tasks may outlive statics
    return *interpreter;
  }

 private:
  void CloseAll(HTASK task) {
    // An open device implies an output, because Open creates the output before it stores a device.
    // The lambda can therefore use output_ unchecked, while the test after it is needed for a task
    // that closes when nothing is open.
    std::erase_if(devices_, [&](const std::unique_ptr<Device>& device) {
      if (device->task != task) return false;
      output_->RemoveVoice(device->voice);
      return true;
    });
    if (output_ && !output_->Busy()) output_.reset();  // the client and its ports go too
  }

  // Registers once, on the first command or directory, with mutex_ held. The callback locks mutex_
  // itself, so it must not run on a thread that is still inside one of these methods.
  void WatchTaskEnds() {
    if (watching_) return;
    watching_ = true;
    user::AtEveryTaskEnd([](HTASK task) { Get().ForgetTask(task); });
  }

  // Aliases are compared without regard to case and only within one task, so two tasks may both
  // use "tone". The pointer survives growth of devices_ and is good until that device is closed.
  Device* Find(HTASK task, std::string_view alias) {
    for (auto& device : devices_)
      if (device->task == task && SameWord(device->alias, alias)) return device.get();
    return nullptr;
  }

  // open <file> [type waveaudio] [alias <name>]
  MCIERROR Open(HTASK task, const Command& command) {
    if (SameWord(command.device, "all")) return MCIERR_CANNOT_USE_ALL;
    std::optional<std::string> type, alias;
    if (MCIERROR error = ReadValues(command, {{"type", &type}, {"alias", &alias}}, MCIERR_MISSING_STRING_ARGUMENT))
      return error;
    if (MCIERROR error = CheckWaveAudio(command.device, type)) return error;
    // Without an alias the file word itself becomes the name: after "open mono.wav" the device is
    // addressed as "mono.wav". The name is checked before any file is read, so a duplicate costs
    // no decoding.
    const std::string name = alias.value_or(command.device);
    if (SameWord(name, "all")) return MCIERR_CANNOT_USE_ALL;
    if (Find(task, name)) return MCIERR_DUPLICATE_ALIAS;

    const auto directory = directories_.find(task);
    if (directory == directories_.end()) return MCIERR_FILE_NOT_FOUND;
    fs::path file;
    if (MCIERROR error = ResolveInside(directory->second, command.device, file)) return error;
    DecodedFile decoded;
    if (MCIERROR error = DecodeWaveFile(file, decoded)) return error;
    // The output is opened only after the file has decoded, so a bad file does not start a JACK
    // client. It has to exist before resampling, which needs its rate.
    if (!output_) output_ = WaveOutput::Open();
    // A server that went away takes new devices only once the old ones are closed.
    if (!output_ || !output_->Alive()) return MCIERR_CANNOT_LOAD_DRIVER;
    auto sound = std::make_shared<const Sound>(Resample(std::move(decoded.sound), decoded.rate, output_->Rate()));
    // The length has to be read here, because the next call moves the pointer away and leaves
    // sound empty.
    const std::uint64_t frames = sound->Frames();
    const auto voice = output_->AddVoice(std::move(sound));
    if (!voice) return MCIERR_OUT_OF_MEMORY;
    devices_.push_back(std::make_unique<Device>(Device{task, name, *voice, frames, frames, false}));
    return MMSYSERR_NOERROR;
  }

  // The device a file opens as: the type named, or the one its extension stands for.
  static MCIERROR CheckWaveAudio(std::string_view file, const std::optional<std::string>& type) {
    // A named type settles the matter whatever the extension is, so "open tone.dat type waveaudio"
    // passes this check. Whether the contents are a WAV file is found out in decoding.
    if (type) return SameWord(*type, kWaveAudio) ? MMSYSERR_NOERROR : MCIERR_INVALID_DEVICE_NAME;
    const std::string extension = fs::path(std::string(file)).extension().string();
    if (extension.empty()) return MCIERR_INVALID_DEVICE_NAME;  // a device's name, not a file's
    return SameWord(extension, ".wav") ? MMSYSERR_NOERROR : MCIERR_EXTENSION_NOT_FOUND;
  }

  Reply Run(Device& device, const Command& command) {
    const std::string& verb = command.verb;
    // Close and status come before the check for a live server, so that devices left over from a
    // lost server can still be closed and can report "not ready".
    if (SameWord(verb, "close")) return {Close(device, command)};
    if (SameWord(verb, "status")) return Status(device, command);
    if (!output_->Alive()) return {MCIERR_DEVICE_NOT_READY};
    if (SameWord(verb, "play")) return {Play(device, command)};
    if (SameWord(verb, "seek")) return {Seek(device, command)};
    if (SameWord(verb, "stop") || SameWord(verb, "pause") || SameWord(verb, "resume")) {
      if (!command.arguments.empty()) return {MCIERR_UNRECOGNIZED_KEYWORD};
      if (SameWord(verb, "resume")) return {Resume(device)};
      // Playing has to be asked before Halt ends the playback. Pausing a silent device leaves
      // paused false, so a later resume does nothing; stop clears the flag as well.
      device.paused = SameWord(verb, "pause") && output_->Playing(device.voice);
      output_->Halt(device.voice);
      return {};
    }
    return {MCIERR_UNSUPPORTED_FUNCTION};
  }

  MCIERROR Close(Device& device, const Command& command) {
    if (!command.arguments.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
    output_->RemoveVoice(device.voice);
    // This destroys the device that the parameter refers to, so its voice is released first and
    // device must not be used afterwards.
    std::erase_if(devices_, [&](const auto& open) { return open.get() == &device; });
    if (!output_->Busy()) output_.reset();
    return MMSYSERR_NOERROR;
  }

  // A time in milliseconds as a frame of the device's sound; nullopt past its end.
  std::optional<std::uint64_t> FrameAt(const Device& device, std::uint64_t ms) const {
    // Rounds up so that a time reads back unchanged through Milliseconds, which rounds down. At
    // 44100 Hz, 1 ms is 44.1 frames and becomes 45, which reads as 1 ms; frame 44 would read as 0.
    const std::uint64_t frame = (ms * output_->Rate() + 999) / 1000;
    if (frame > device.frames) return ms <= Milliseconds(device.frames) ? std::optional(device.frames) : std::nullopt;
    return frame;
  }

  std::uint64_t Milliseconds(std::uint64_t frames) const { return frames * 1000 / output_->Rate(); }

  // A time in milliseconds, when one is given, as a frame of the device's sound.
  MCIERROR ReadFrame(const Device& device, const std::optional<std::string>& word, std::uint64_t& frame) const {
    // With no word given, frame keeps the default the caller put in it.
    if (!word) return MMSYSERR_NOERROR;
    std::uint32_t ms = 0;
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), ms);
    // The whole word must be digits: "12x" stops early, "-5" fails because the type is unsigned,
    // and a number beyond 32 bits is out of range. All three answer MCIERR_BAD_INTEGER.
    if (error != std::errc() || end != word->data() + word->size()) return MCIERR_BAD_INTEGER;
    const auto at = FrameAt(device, ms);
    if (!at) return MCIERR_OUTOFRANGE;
    frame = *at;
    return MMSYSERR_NOERROR;
  }

  // Reads "keyword value" pairs, each keyword at most once; `missing` answers a keyword without
  // its value.
  static MCIERROR ReadValues(const Command& command,
                             std::initializer_list<std::pair<std::string_view, std::optional<std::string>*>> keywords,
                             MCIERROR missing) {
    const auto& arguments = command.arguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const auto keyword = std::find_if(keywords.begin(), keywords.end(),
                                        [&](const auto& entry) { return SameWord(entry.first, arguments[i]); });
      if (keyword == keywords.end()) return MCIERR_UNRECOGNIZED_KEYWORD;
      if (*keyword->second) return MCIERR_DUPLICATE_FLAGS;
      // Steps on to the value, which is taken whatever it says: in "type alias" the word "alias"
      // is the type.
      if (++i == arguments.size()) return missing;
      *keyword->second = arguments[i];
    }
    return MMSYSERR_NOERROR;
  }

  // play <alias> [from <ms>] [to <ms>]
  MCIERROR Play(Device& device, const Command& command) {
    std::optional<std::string> from, to;
    if (MCIERROR error = ReadValues(command, {{"from", &from}, {"to", &to}}, MCIERR_BAD_INTEGER)) return error;
    // The defaults run from the current position to the end of the sound. Both times are checked
    // before the device changes, so a refused play leaves the current playback and pause state
    // alone.
    std::uint64_t start = output_->Position(device.voice), end = device.frames;
    if (MCIERROR error = ReadFrame(device, from, start)) return error;
    if (MCIERROR error = ReadFrame(device, to, end)) return error;
    if (start > end) return MCIERR_OUTOFRANGE;
    device.paused = false;
    device.playEnd = end;
    output_->Play(device.voice, start, end);
    return MMSYSERR_NOERROR;
  }

  MCIERROR Resume(Device& device) {
    // Carries on to the end the last play asked for: "play x from 0 to 1000" paused at 400 ms
    // still stops at 1000. Resuming a device that is not paused succeeds without effect.
    if (device.paused) output_->Play(device.voice, output_->Position(device.voice), device.playEnd);
    device.paused = false;
    return MMSYSERR_NOERROR;
  }

  // seek <alias> to <ms>|start|end
  MCIERROR Seek(Device& device, const Command& command) {
    const auto& arguments = command.arguments;
    if (arguments.empty()) return MCIERR_MISSING_PARAMETER;
    if (!SameWord(arguments[0], "to")) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (arguments.size() == 1) return MCIERR_MISSING_PARAMETER;
    if (arguments.size() > 2) return MCIERR_UNRECOGNIZED_KEYWORD;
    // Zero already stands for "start", so only "end" and a number need to set it.
    std::uint64_t frame = 0;
    if (SameWord(arguments[1], "end")) {
      frame = device.frames;
    } else if (!SameWord(arguments[1], "start")) {
      if (MCIERROR error = ReadFrame(device, arguments[1], frame)) return error;
    }
    // A seek gives up a pause, so resume does not start the device afterwards; it takes a new
    // play.
    device.paused = false;
    output_->Seek(device.voice, frame);
    return MMSYSERR_NOERROR;
  }

  // status <alias> mode|position|length
  Reply Status(const Device& device, const Command& command) {
    if (command.arguments.empty()) return {MCIERR_MISSING_PARAMETER};
    const std::string& item = command.arguments[0];
    Reply reply;
    if (SameWord(item, "mode"))
      reply.text = !output_->Alive()                ? "not ready"
                   : output_->Playing(device.voice) ? "playing"
                   : device.paused                  ? "paused"
                                                    : "stopped";
    else if (SameWord(item, "position"))
      reply.text = std::to_string(Milliseconds(output_->Position(device.voice)));
    else if (SameWord(item, "length"))
      reply.text = std::to_string(Milliseconds(device.frames));
    else
      return {MCIERR_UNRECOGNIZED_KEYWORD};
    // Checked after the first item is recognised, so "status x mode length" answers incompatible
    // flags but "status x volume length" an unrecognised keyword.
    if (command.arguments.size() > 1) return {MCIERR_FLAGS_NOT_COMPATIBLE};
    return reply;
  }

  // Guards all the members below, which every task shares.
  std::mutex mutex_;
  bool watching_ = false;
  std::map<HTASK, fs::path> directories_;
  // Held by pointer so that the address Find returns does not move when the vector grows.
  std::vector<std::unique_ptr<Device>> devices_;
  std::unique_ptr<WaveOutput> output_;  // while some device is open
};

}  // namespace

void SetSongDirectory(const char* directory) { Interpreter::Get().SetDirectory(directory); }

void CloseTaskDevices() { Interpreter::Get().CloseTaskDevices(GetCurrentTask()); }

}  // namespace platform::mci

MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnSize, HWND) {
  using namespace platform::mci;
  const bool answerWanted = returnString && returnSize > 0;
  // Cleared before anything can fail, so a caller that ignores the error reads an empty string.
  if (answerWanted) returnString[0] = '\0';
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  Command parsed;
  if (MCIERROR error = ParseCommand(command, parsed)) return error;
  const Reply reply = Interpreter::Get().Send(parsed);
  if (reply.error || !answerWanted) return reply.error;
  // The NUL needs a byte too: "stopped" has 7 characters and requires a buffer of 8. A longer
  // answer is refused, not cut short.
  if (reply.text.size() >= returnSize) return MCIERR_PARAM_OVERFLOW;
  CopyTerminated(reply.text, returnString, returnSize);
  return MMSYSERR_NOERROR;
}
