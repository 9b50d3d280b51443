// The cards a user plugs in through the settings, and the connector that wires a card's
// port 0 to the layer's MIDI devices.
#include "cards.h"

#include <win16/kernel.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace platform::cards {

// Joins both directions of port 0: what the card sends goes to the jack, and what the jack
// receives goes to the card. The jack's callback refers to the card, so the card must outlive this
// cable.
class PluggedCard::JackCable : public MidiCable {
 public:
  JackCable(Card& card, UINT outDevice, UINT inDevice)
      : jack_(outDevice, inDevice, [&card](BYTE byte) { card.ReceiveMidi(0, byte); }) {}
  void Send(BYTE byte) override { jack_.Send(byte); }

 private:
  hw::MidiJack jack_;
};

// The cable is built from *card_, so card_ has to be initialised before cable_.
PluggedCard::PluggedCard(std::unique_ptr<Card> card, UINT outDevice, UINT inDevice)
    : card_(std::move(card)), cable_(std::make_unique<JackCable>(*card_, outDevice, inDevice)) {
  card_->ConnectOut(0, cable_.get());
}

PluggedCard::~PluggedCard() {
  // The card was given a plain pointer to the cable, so it must let go before the cable is
  // destroyed. The cable in turn goes while the card it refers to still exists.
  card_->ConnectOut(0, nullptr);
  cable_.reset();
}

namespace {

constexpr const char* kSection = "LinkoraCards";

struct CardSetting {
  WORD base;
  int irq;
  UINT out;
  UINT in;
};

UINT DeviceOf(long number) { return number < 0 ? hw::MidiJack::NoDevice : UINT(number); }

bool ReadSetting(const std::string& value, CardSetting& setting) {
  const char* cursor = value.c_str();
  char* end = nullptr;
  long numbers[4];
  for (int n = 0; n < 4; ++n) {
    numbers[n] = std::strtol(cursor, &end, n == 0 ? 16 : 10);
    // No digits were found, so a setting with fewer than four numbers is refused.
    if (end == cursor) return false;
    cursor = end;
    while (*cursor == ' ' || *cursor == ',') ++cursor;
  }
  // Checked while still long, before the narrowing to WORD could turn a bad base into a plausible
  // one.
  if (numbers[0] <= 0 || numbers[0] > 0xFFF0 || numbers[1] < 2 || numbers[1] > 15) return false;
  setting = {WORD(numbers[0]), int(numbers[1]), DeviceOf(numbers[2]), DeviceOf(numbers[3])};
  return true;
}

std::unique_ptr<Card> MakeCard(const std::string& kind, const CardSetting& s) {
  if (kind == "MPU401") return std::make_unique<Mpu401Card>(s.base, s.irq);
  if (kind == "MQX") return std::make_unique<Mpu401Card>(s.base, s.irq, Mpu401Core::Options{0x06, {}});
  if (kind == "CMS401") return std::make_unique<Cms401Card>(s.base, s.irq, s.irq);
  if (kind == "CMS444") return std::make_unique<Cms444Card>(s.base, s.irq);
  if (kind == "CMS101") return std::make_unique<Cms101Card>(s.base, s.irq);
  if (kind == "MIDIATOR") return std::make_unique<MidiatorBox>(s.base, s.irq, 4);
  // The line number of the setting is not used here; the box takes its line from a message the
  // computer sends.
  if (kind == "MTP") return std::make_unique<TimePieceCard>(s.base, 1);
  return nullptr;
}

std::vector<std::string> KeysOf(LPCSTR file) {
  char list[1024];
  // A null key name asks for the names of all keys in the section, each ended by a zero, with an
  // empty name after the last.
  GetPrivateProfileString(kSection, nullptr, "", list, sizeof list, file);
  std::vector<std::string> keys;
  for (const char* key = list; *key; key += keys.back().size() + 1) keys.emplace_back(key);
  return keys;
}

// The machine's own cards, plugged when the layer loads, unplugged when it goes.
std::vector<std::unique_ptr<PluggedCard>> gMachineCards = PlugCards("SYSTEM.INI");

}  // namespace

std::vector<std::unique_ptr<PluggedCard>> PlugCards(LPCSTR file) {
  std::vector<std::unique_ptr<PluggedCard>> plugged;
  for (const std::string& kind : KeysOf(file)) {
    char value[64];
    GetPrivateProfileString(kSection, kind.c_str(), "", value, sizeof value, file);
    CardSetting setting;
    if (!ReadSetting(value, setting)) continue;
    try {
      auto card = MakeCard(kind, setting);
      if (card) plugged.push_back(std::make_unique<PluggedCard>(std::move(card), setting.out, setting.in));
    } catch (const std::exception&) {
      // ports taken by another card, or a MIDI device that cannot be opened
    }
  }
  return plugged;
}

}  // namespace platform::cards
