#include "console/key_decoder.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace {

constexpr uint8_t kEsc = 27;

// The scan codes of one key, plain and with each modifier; 0 where the PC keyboard has none.
struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes kFunctionKeys[12] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};
constexpr ScanCodes kUp = {72, 72, 141, 152};
constexpr ScanCodes kDown = {80, 80, 145, 160};
constexpr ScanCodes kRight = {77, 77, 116, 157};
constexpr ScanCodes kLeft = {75, 75, 115, 155};
constexpr ScanCodes kHome = {71, 71, 119, 151};
constexpr ScanCodes kEnd = {79, 79, 117, 159};
constexpr ScanCodes kPageUp = {73, 73, 132, 153};
constexpr ScanCodes kPageDown = {81, 81, 118, 161};
constexpr ScanCodes kInsert = {82, 82, 146, 162};
constexpr ScanCodes kDelete = {83, 83, 147, 163};
constexpr ScanCodes kShiftTab = {15, 15, 0, 0};

enum Modifier { kShift = 1, kAlt = 2, kCtrl = 4 };

// The PC keyboard has a code for each key with one modifier at most; of several, Ctrl wins,
// then Alt, then Shift, and a modifier without a code of its own leaves the plain key.
uint8_t Resolve(const ScanCodes& key, int modifiers) {
  if ((modifiers & kCtrl) != 0 && key.ctrl != 0) return key.ctrl;
  if ((modifiers & kAlt) != 0 && key.alt != 0) return key.alt;
  if ((modifiers & kShift) != 0 && key.shift != 0) return key.shift;
  return key.plain;
}

// Keys sent as CSI n ~ (and rxvt's CSI n $, ^, @).
const ScanCodes* TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:  // rxvt
      return &kHome;
    case 2:
      return &kInsert;
    case 3:
      return &kDelete;
    case 4:
    case 8:  // rxvt
      return &kEnd;
    case 5:
      return &kPageUp;
    case 6:
      return &kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return &kFunctionKeys[number - 11];
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return &kFunctionKeys[number - 12];
    case 23:
    case 24:
      return &kFunctionKeys[number - 13];
    default:
      return nullptr;
  }
}

// Keys named by the final letter of a CSI or SS3 sequence.
const ScanCodes* LetterKey(uint8_t final_byte, bool ss3) {
  switch (final_byte) {
    case 'A':
    case 'a':
      return &kUp;
    case 'B':
    case 'b':
      return &kDown;
    case 'C':
    case 'c':
      return &kRight;
    case 'D':
    case 'd':
      return &kLeft;
    case 'H':
      return &kHome;
    case 'F':
      return &kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return &kFunctionKeys[final_byte - 'P'];
    case 'Z':
      return ss3 ? nullptr : &kShiftTab;
    default:
      return nullptr;
  }
}

// The numeric parameters of a sequence, "n;m" at most; an empty field is -1 (the default).
struct Params {
  bool ok = true;
  int count = 0;
  int field[2] = {-1, -1};
};

Params ParseParams(std::string_view text) {
  Params params;
  if (text.empty()) return params;
  params.count = 1;
  for (char c : text) {
    if (c == ';') {
      if (params.count == 2) return Params{.ok = false};
      ++params.count;
    } else if (c >= '0' && c <= '9') {
      int& field = params.field[params.count - 1];
      field = (field < 0 ? 0 : field) * 10 + (c - '0');
      if (field > 9999) return Params{.ok = false};
    } else {
      return Params{.ok = false};  // private forms (?, <, =, >) and sub-parameters (:)
    }
  }
  return params;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8), Meta taken as Alt.
// Returns -1 for a value that is no modifier.
int ModifiersOf(int parameter) {
  if (parameter < 0) return 0;
  if (parameter < 1 || parameter > 16) return -1;
  const int bits = parameter - 1;
  return (bits & 7) | ((bits & 8) != 0 ? kAlt : 0);
}

// How many continuation bytes follow a UTF-8 lead byte; 0 for a byte that leads nothing.
int ContinuationBytes(uint8_t byte) {
  if (byte >= 0xC0 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF7) return 3;
  return 0;
}

bool IsContinuation(uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// The scan code of Alt with a character key; 0 for characters the PC keyboard gives none.
uint8_t AltScan(uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
  struct Row {
    std::string_view keys;
    uint8_t first;
  };
  static constexpr Row kRows[] = {
      {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890-=", 120}};
  for (const Row& row : kRows) {
    const size_t at = row.keys.find(static_cast<char>(byte));
    if (at != std::string_view::npos) return static_cast<uint8_t>(row.first + at);
  }
  return 0;
}

constexpr Key kUnknownKey = {0, 0};
constexpr Key kEscKey = {kEsc, 0};

// ENTER and BACKSPACE (CR, LF, BS, DEL) have no Alt form in the program: after an ESC they are
// keys of their own, as is a second ESC.
bool HasNoAltForm(uint8_t byte) { return byte == '\r' || byte == '\n' || byte == 8 || byte == 127; }

}  // namespace

void KeyDecoder::Feed(uint8_t byte) {
  assert(completed_.count == 0);  // the keys of the last byte were all taken
  switch (state_) {
    case State::kGround:
      FeedGround(byte);
      return;
    case State::kEscape:
      FeedEscape(byte);
      return;
    case State::kCsi:
    case State::kSs3:
      FeedSequence(byte);
      return;
    case State::kSkipUtf8:
      if (IsContinuation(byte)) {
        if (--skip_ == 0) Reset();
        return;
      }
      // A broken character: what follows is a key of its own.
      Reset();
      FeedGround(byte);
      return;
  }
  assert(false);
}

bool KeyDecoder::Pending() const {
  return state_ == State::kEscape || state_ == State::kCsi || state_ == State::kSs3;
}

void KeyDecoder::Timeout() {
  assert(completed_.count == 0);
  switch (state_) {
    case State::kEscape:
      if (alt_prefix_) Emit(kEscKey);
      Emit(kEscKey);
      break;
    case State::kCsi:
    case State::kSs3:
      Emit(kUnknownKey);
      break;
    case State::kGround:
    case State::kSkipUtf8:
      break;
  }
  Reset();
}

std::optional<Key> KeyDecoder::TakeKey() {
  if (completed_.taken == completed_.count) return std::nullopt;
  const Key key = completed_.keys[completed_.taken++];
  if (completed_.taken == completed_.count) completed_ = {};
  return key;
}

void KeyDecoder::Emit(Key key) {
  constexpr int kCapacity = static_cast<int>(sizeof completed_.keys / sizeof completed_.keys[0]);
  assert(completed_.count < kCapacity);
  if (completed_.count < kCapacity) completed_.keys[completed_.count++] = key;
}

void KeyDecoder::FeedGround(uint8_t byte) {
  switch (byte) {
    case 0:  // Ctrl+Space
      Emit(Key{0, 3});
      return;
    case '\r':
    case '\n':
      Emit(Key{13, 0});
      return;
    case 8:
    case 127:
      Emit(Key{8, 0});
      return;
    case kEsc:
      state_ = State::kEscape;
      return;
    default:
      Emit(Key{byte, 0});
  }
}

void KeyDecoder::FeedEscape(uint8_t byte) {
  if (byte == '[') {
    state_ = State::kCsi;
    return;
  }
  if (byte == 'O') {
    state_ = State::kSs3;
    return;
  }
  if (alt_prefix_) {
    // ESC ESC that starts no sequence: the first ESC is a key of its own, and the second goes on
    // with this byte as after a single ESC.
    Emit(kEscKey);
    alt_prefix_ = false;
    FeedEscape(byte);
    return;
  }
  if (byte == kEsc) {
    // Two ESCs, or rxvt's Alt with a cursor or function key: the byte after tells.
    alt_prefix_ = true;
    return;
  }
  Reset();
  if (HasNoAltForm(byte)) {
    // ESC and then ENTER or BACKSPACE, typed quickly or while the program was busy.
    Emit(kEscKey);
    FeedGround(byte);
    return;
  }
  if (ContinuationBytes(byte) > 0) {
    // Alt with a non-ASCII character: drop the whole character so no part of it reaches a line.
    state_ = State::kSkipUtf8;
    skip_ = ContinuationBytes(byte);
    Emit(kUnknownKey);
    return;
  }
  Emit(Key{0, AltScan(byte)});
}

void KeyDecoder::FeedSequence(uint8_t byte) {
  if (byte == kEsc) {
    // The held sequence broke off; the ESC begins the next key.
    Reset();
    state_ = State::kEscape;
    return;
  }
  if (byte < 0x20 || byte > 0x7E) {
    // No byte of a sequence: drop the broken sequence rather than the key typed.
    Reset();
    FeedGround(byte);
    return;
  }
  if (byte <= 0x2F) {
    // rxvt ends Shift forms of CSI n ~ keys with '$', which is an intermediate byte elsewhere.
    const bool rxvt_shift =
        byte == '$' && state_ == State::kCsi && !linux_function_ && !has_intermediate_ &&
        !overflow_ && param_length_ > 0 &&
        std::all_of(params_, params_ + param_length_, [](char c) { return c >= '0' && c <= '9'; });
    if (!rxvt_shift) {
      has_intermediate_ = true;
      return;
    }
  } else if (byte <= 0x3F) {
    if (param_length_ == static_cast<int>(sizeof(params_))) {
      overflow_ = true;  // keep reading to the final byte, then report an unknown key
    } else {
      params_[param_length_++] = static_cast<char>(byte);
    }
    return;
  } else if (byte == '[' && state_ == State::kCsi && param_length_ == 0 && !overflow_ &&
             !has_intermediate_ && !linux_function_) {
    linux_function_ = true;
    return;
  }
  const Key key = FinishSequence(byte);
  Reset();
  Emit(key);
}

Key KeyDecoder::FinishSequence(uint8_t final_byte) const {
  // A parameter after an intermediate also lands here as has_intermediate_: no key has one.
  if (overflow_ || has_intermediate_) return kUnknownKey;
  if (linux_function_) {
    if (param_length_ == 0 && final_byte >= 'A' && final_byte <= 'E') {
      return Key{0, kFunctionKeys[final_byte - 'A'].plain};
    }
    return kUnknownKey;
  }
  const Params params = ParseParams(std::string_view(params_, param_length_));
  if (!params.ok) return kUnknownKey;
  const bool ss3 = state_ == State::kSs3;
  int modifiers = alt_prefix_ ? kAlt : 0;
  const ScanCodes* key = nullptr;
  int modifier_parameter = -1;

  const bool rxvt_final = final_byte == '$' || final_byte == '^' || final_byte == '@';
  if (!ss3 && (final_byte == '~' || rxvt_final)) {
    if (params.field[0] < 0) return kUnknownKey;
    key = TildeKey(params.field[0]);
    modifier_parameter = params.field[1];
    if (final_byte == '$') modifiers |= kShift;
    if (final_byte == '^') modifiers |= kCtrl;
    if (final_byte == '@') modifiers |= kCtrl | kShift;
  } else {
    key = LetterKey(final_byte, ss3);
    if (params.count == 1 && ss3) {
      modifier_parameter = params.field[0];  // older SS3 m P form
    } else if (params.count >= 1) {
      if (params.field[0] > 1) return kUnknownKey;  // a count, which no key sends
      modifier_parameter = params.field[1];
    }
    // rxvt: Shift+arrow as CSI a..d, Ctrl+arrow as SS3 a..d.
    if (final_byte >= 'a' && final_byte <= 'd') modifiers |= ss3 ? kCtrl : kShift;
  }
  if (key == nullptr) return kUnknownKey;
  const int parameter_modifiers = ModifiersOf(modifier_parameter);
  if (parameter_modifiers < 0) return kUnknownKey;
  return Key{0, Resolve(*key, modifiers | parameter_modifiers)};
}

void KeyDecoder::Reset() {
  const Completed completed = completed_;
  *this = KeyDecoder();
  completed_ = completed;
}

int EscapeDelayMs(const char* escdelay_env) {
  constexpr int kMaxDelayMs = 10000;
  if (escdelay_env == nullptr || *escdelay_env == '\0') return kDefaultEscapeDelayMs;
  int value = 0;
  for (const char* c = escdelay_env; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kDefaultEscapeDelayMs;
    value = std::min(value * 10 + (*c - '0'), kMaxDelayMs + 1);
  }
  if (value == 0) return kDefaultEscapeDelayMs;
  return std::min(value, kMaxDelayMs);
}
