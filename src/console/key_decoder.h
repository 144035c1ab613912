// Turns the bytes a terminal sends into keys, as a pure state machine (bytes and timeouts in,
// keys out) so that it is tested without a clock. A key with a character is its code (ENTER 13,
// BACKSPACE 8, ESC 27); a key without one (function, cursor, Alt keys) is code 0 and a scan code.
#ifndef HW_CONSOLE_KEY_DECODER_H_
#define HW_CONSOLE_KEY_DECODER_H_

#include <cstdint>
#include <optional>

struct Key {
  uint8_t code = 0;  // the character's code, or 0 for a key without a character
  uint8_t scan = 0;  // with code 0: the PC scan code (0 when the sequence is unknown)

  bool operator==(const Key&) const = default;
};

// How long to wait for the byte after an ESC before the ESC counts as a key of its own.
inline constexpr int kDefaultEscapeDelayMs = 25;

// Bytes and timeouts go in with Feed() and Timeout(), keys come out with TakeKey(). ESC before
// ENTER, BACKSPACE or another ESC is two keys, since those have no Alt form here: one byte may
// complete three keys (ESC ESC CR typed ahead gives ESC, ESC and ENTER, each as typed).
class KeyDecoder {
 public:
  // Feeds one byte; the keys it completes wait for TakeKey(). Take them all before feeding more.
  void Feed(uint8_t byte);

  // True while the decoder holds bytes of an unfinished key (keys completed and not taken do
  // not count): the reader then waits at most the escape delay for the next byte and calls
  // Timeout() when none arrives.
  bool Pending() const;

  // No byte arrived within the delay. The held bytes make their keys (a lone ESC is ESC, ESC ESC
  // is two ESCs, an unfinished sequence is an unknown key), which wait for TakeKey().
  void Timeout();

  // The oldest key completed and not taken yet; std::nullopt when there is none.
  std::optional<Key> TakeKey();

 private:
  enum class State {
    kGround,    // between keys
    kEscape,    // after ESC (or ESC ESC, see alt_prefix_)
    kCsi,       // inside ESC [ ...
    kSs3,       // inside ESC O ...
    kSkipUtf8,  // dropping the continuation bytes of a character typed with Alt
  };

  void FeedGround(uint8_t byte);
  void FeedEscape(uint8_t byte);
  void FeedSequence(uint8_t byte);
  Key FinishSequence(uint8_t final_byte) const;
  void Emit(Key key);
  void Reset();

  // The keys that the decoding state below does not hold: they outlive Reset().
  struct Completed {
    Key keys[3];
    int count = 0;
    int taken = 0;
  };
  Completed completed_;

  State state_ = State::kGround;
  // rxvt sends Alt with a cursor or function key as an ESC before the key's own sequence.
  bool alt_prefix_ = false;
  // Linux console F1-F5: ESC [ [ A..E.
  bool linux_function_ = false;
  bool has_intermediate_ = false;
  bool overflow_ = false;
  char params_[16] = {};
  int param_length_ = 0;
  int skip_ = 0;  // continuation bytes still to drop in kSkipUtf8
};

// The escape delay in milliseconds: ESCDELAY from the environment when it is a whole number
// from 1 to 10000 (a larger one counts as 10000); kDefaultEscapeDelayMs when it is unset, 0, or
// anything but digits.
int EscapeDelayMs(const char* escdelay_env);

#endif  // HW_CONSOLE_KEY_DECODER_H_
