// KeyDecoder: terminal bytes and timeouts in, keys out; EscapeDelayMs.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

// Plays scripted terminal input into a decoder and compares the keys that come out with a listed
// result. Each table row is one scenario: Decode feeds its bytes and timeouts in order, drains the
// finished keys after every step, and the parameterized test compares the whole list and then
// checks that nothing is still held. A separate test skips the draining helper to look at the
// moments in between, when a key is held, queued or done. The last table covers how the text of a
// delay setting becomes milliseconds.
void PrintTo(const Key& key, std::ostream* os) {
  *os << "{" << int{key.code} << "," << int{key.scan} << "}";
}

namespace {

// Stands for "no byte came within the escape delay" among the inputs of a case.
struct TimeoutMark {};
// Lets a case write a pause inline between byte strings; its type alone selects the timeout
// constructor of Input.
constexpr TimeoutMark kTimeout;

// One step of input: bytes fed one at a time, or a timeout. Implicit, so that a case lists its
// inputs as plain string literals.
struct Input {
  // Keeps embedded zero bytes, which the "\0"s case depends on, and takes the inputs built by
  // joining strings.
  Input(std::string b) : bytes(std::move(b)) {}  // NOLINT(google-explicit-constructor)
  // Needed beside the std::string overload: a literal in a braced list would otherwise need two
  // user-defined conversions, which the language refuses. It stops at the first zero byte.
  Input(const char* b) : bytes(b) {}             // NOLINT(google-explicit-constructor)
  Input(TimeoutMark) : timeout(true) {}          // NOLINT(google-explicit-constructor)
  std::string bytes;
  bool timeout = false;
};

// One row of a table. Splitting bytes over several inputs changes nothing by itself, since they
// are fed singly anyway; only a timeout between them marks a pause.
struct DecodeCase {
  // Becomes part of the test's name, so it must hold only letters, digits or underscores and be
  // unique within its suite instantiation.
  const char* name;
  std::vector<Input> inputs;
  // Expected keys in order. The list doesn't record which input released each key, so a key that
  // comes out too early or late can still match; KeyDecoderPendingTest checks such timing.
  std::vector<Key> keys;
};

// Feeds the inputs to the decoder and collects every key that comes out, as the keyboard takes
// them: all of them after each byte or timeout.
std::vector<Key> Decode(KeyDecoder& decoder, const std::vector<Input>& inputs) {
  std::vector<Key> keys;
  // Loops until the decoder has nothing ready because one byte can finish several keys: in
  // "\x1b\x1b\r" the last byte yields two ESC keys and an ENTER.
  auto take = [&] {
    while (std::optional<Key> key = decoder.TakeKey()) keys.push_back(*key);
  };
  for (const Input& input : inputs) {
    if (input.timeout) {
      decoder.Timeout();
      take();
      continue;
    }
    for (char c : input.bytes) {
      // Where char is signed, byte 0xc3 is held as -61; the cast turns it back into 195.
      decoder.Feed(static_cast<uint8_t>(c));
      take();
    }
  }
  return keys;
}

class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, GivesKeys) {
  // A new decoder for each case, so state can carry over between the inputs of one case but not
  // between cases.
  KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder, GetParam().inputs), GetParam().keys);
  // Every case ends on a finished key: nothing may stay held.
  EXPECT_FALSE(decoder.Pending());
}

std::string CaseName(const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; }

// A key fills one of two fields: characters carry a code and a zero scan, the others a zero code
// and a scan.
constexpr Key Char(uint8_t code) { return Key{code, 0}; }
constexpr Key Scan(uint8_t scan) { return Key{0, scan}; }
constexpr Key kEscKey = Char(27);
// Both fields zero: the answer for a sequence that was consumed but maps to no key.
constexpr Key kUnknown = Scan(0);

// CR and LF both give 13, DEL and BS both give 8. A zero byte passed through as a character would
// equal kUnknown, so it gets scan 3 instead. UTF-8 isn't assembled here: each byte is a key of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Characters, KeyDecoderTest,
    testing::Values(
        DecodeCase{"Printable", {"aZ5 ~"}, {Char('a'), Char('Z'), Char('5'), Char(' '), Char('~')}},
        DecodeCase{"EnterFromCrAndLf", {"\r\n"}, {Char(13), Char(13)}},
        DecodeCase{"BackspaceFromDelAndBs", {"\x7f\b"}, {Char(8), Char(8)}},
        DecodeCase{
            "ControlBytesAsTheyAre", {"\t\x1a\x01\x1f"}, {Char(9), Char(26), Char(1), Char(31)}},
        DecodeCase{"CtrlSpaceHasNoCharacter", {"\0"s}, {Scan(3)}},
        DecodeCase{"Utf8ByteByByte",
                   {"\xc3\xa9\xe2\x82\xac\xff"},
                   {Char(0xc3), Char(0xa9), Char(0xe2), Char(0x82), Char(0xac), Char(0xff)}}),
    CaseName);

// A timeout settles what is held: a lone ESC becomes the ESC key, while an unfinished sequence
// becomes one unknown key and its bytes are dropped. After "\x1b[1;5" and a timeout, 'A' is
// therefore a plain character and not Ctrl+Up.
INSTANTIATE_TEST_SUITE_P(
    Escape, KeyDecoderTest,
    testing::Values(
        DecodeCase{"LoneEscByTimeout", {"\x1b", kTimeout}, {kEscKey}},
        DecodeCase{"EscTwiceByTimeouts", {"\x1b", kTimeout, "\x1b", kTimeout}, {kEscKey, kEscKey}},
        DecodeCase{"EscThenCharacterAfterTimeout", {"\x1b", kTimeout, "a"}, {kEscKey, Char('a')}},
        // ESC has no Alt form: ESCs in one burst are each a key, and the last one may still
        // begin an Alt key.
        DecodeCase{"EscEscIsTwoEscs", {"\x1b\x1b", kTimeout}, {kEscKey, kEscKey}},
        DecodeCase{"EscThriceIsThreeEscs", {"\x1b\x1b\x1b", kTimeout}, {kEscKey, kEscKey, kEscKey}},
        DecodeCase{
            "EscEscThenCharacterInSameBurst", {"\x1b\x1bx", "y"}, {kEscKey, Scan(45), Char('y')}},
        DecodeCase{"TimeoutAfterCsiIntroducer", {"\x1b[", kTimeout, "x"}, {kUnknown, Char('x')}},
        DecodeCase{"TimeoutAfterSs3Introducer", {"\x1bO", kTimeout}, {kUnknown}},
        DecodeCase{
            "TimeoutMidSequenceForgetsBytes", {"\x1b[1;5", kTimeout, "A"}, {kUnknown, Char('A')}},
        DecodeCase{"TimeoutWhenIdleGivesNothing", {kTimeout, "a", kTimeout}, {Char('a')}}),
    CaseName);

// Letter scans follow the keyboard rows: q starts at 16, a at 30, z at 44. Literals are split
// before a, A and digits because a \x escape would absorb them as further hex digits. For other
// characters the first byte gives the unknown key and sets how many continuation bytes to drop:
// 0xe2 drops up to two, a stray 0x80 none, and a byte that is no continuation ends the dropping
// and counts as input.
INSTANTIATE_TEST_SUITE_P(
    Alt, KeyDecoderTest,
    testing::Values(
        DecodeCase{"TopRow", {"\x1bq\x1bp"}, {Scan(16), Scan(25)}},
        DecodeCase{"MiddleRow",
                   {"\x1b"
                    "a\x1bl"},
                   {Scan(30), Scan(38)}},
        DecodeCase{"BottomRow", {"\x1bz\x1bm"}, {Scan(44), Scan(50)}},
        DecodeCase{"EitherCase",
                   {"\x1bQ\x1b"
                    "A\x1bM"},
                   {Scan(16), Scan(30), Scan(50)}},
        DecodeCase{"Digits",
                   {"\x1b"
                    "1\x1b"
                    "9\x1b"
                    "0"},
                   {Scan(120), Scan(128), Scan(129)}},
        DecodeCase{"MinusAndEquals", {"\x1b-\x1b="}, {Scan(130), Scan(131)}},
        DecodeCase{"OthersUnknown", {"\x1b;\x1b\t\x1b\x01"}, {kUnknown, kUnknown, kUnknown}},
        DecodeCase{"TwoByteCharacterSwallowed", {"\x1b\xc3\xa9x"}, {kUnknown, Char('x')}},
        DecodeCase{"ThreeByteCharacterSwallowed", {"\x1b\xe2\x82\xacx"}, {kUnknown, Char('x')}},
        DecodeCase{"FourByteCharacterSwallowed", {"\x1b\xf0\x9f\x98\x80x"}, {kUnknown, Char('x')}},
        DecodeCase{"OnlyOneCharacterSwallowed", {"\x1b\xc3\xa9\xa9"}, {kUnknown, Char(0xa9)}},
        DecodeCase{"BrokenCharacterStopsSwallowing", {"\x1b\xe2\x82x"}, {kUnknown, Char('x')}},
        DecodeCase{
            "EscThenAltCharacterSwallowed", {"\x1b\x1b\xc3\xa9x"}, {kEscKey, kUnknown, Char('x')}},
        DecodeCase{"StrayContinuationByte", {"\x1b\x80\x80"}, {kUnknown, Char(0x80)}}),
    CaseName);

// ENTER and BACKSPACE have no Alt form: after an ESC in the same burst (typed quickly, or ahead
// while the program was busy) each stays the key it was typed as.
INSTANTIATE_TEST_SUITE_P(
    EscapeBeforeAKeyWithoutAltForm, KeyDecoderTest,
    testing::Values(
        DecodeCase{"EscCr", {"\x1b\r"}, {kEscKey, Char(13)}},
        DecodeCase{"EscLf", {"\x1b\n"}, {kEscKey, Char(13)}},
        DecodeCase{"EscDel", {"\x1b\x7f"}, {kEscKey, Char(8)}},
        DecodeCase{"EscBs", {"\x1b\b"}, {kEscKey, Char(8)}},
        DecodeCase{"ThreeKeysFromOneByte", {"\x1b\x1b\r"}, {kEscKey, kEscKey, Char(13)}},
        DecodeCase{"TypedAhead",
                   {"ab\x1b\rcd\x1b\x1b\x7f\r"},
                   {Char('a'), Char('b'), kEscKey, Char(13), Char('c'), Char('d'), kEscKey, kEscKey,
                    Char(8), Char(13)}},
        DecodeCase{"AltKeysAround", {"\x1bq\x1b\r\x1bq"}, {Scan(16), kEscKey, Char(13), Scan(16)}},
        DecodeCase{"EscBeforeRxvtAltArrow", {"\x1b\x1b\x1b[A"}, {kEscKey, Scan(152)}},
        DecodeCase{"EscAfterBrokenSequence", {"\x1b[1\x1b\r"}, {kEscKey, Char(13)}}),
    CaseName);

// For F1 to F10 Shift adds 25, Ctrl 35 and Alt 45 to the plain scan: F2 is 60, so Ctrl+F2 is 95.
// F11 and F12 start at 133 and step by two: Shift+F12 is 136, Ctrl+F12 138, Alt+F12 140. In the
// xterm forms the modifier is one more than a bit set of Shift 1, Alt 2 and Ctrl 4, so 5 means
// Ctrl. The '@' ending means Shift with Ctrl, and Ctrl wins.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyDecoderTest,
    testing::Values(
        DecodeCase{
            "XtermF1ToF4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {Scan(59), Scan(60), Scan(61), Scan(62)}},
        DecodeCase{"RxvtF1ToF4",
                   {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"},
                   {Scan(59), Scan(60), Scan(61), Scan(62)}},
        DecodeCase{"LinuxF1ToF5",
                   {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
                   {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63)}},
        DecodeCase{
            "F5ToF12",
            {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
            {Scan(63), Scan(64), Scan(65), Scan(66), Scan(67), Scan(68), Scan(133), Scan(134)}},
        DecodeCase{"XtermModifiedF1ToF4",
                   {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1bO5S"},
                   {Scan(84), Scan(95), Scan(106), Scan(97)}},
        DecodeCase{"XtermModifiedTilde",
                   {"\x1b[15;2~\x1b[21;5~\x1b[23;3~\x1b[24;2~"},
                   {Scan(88), Scan(103), Scan(139), Scan(136)}},
        DecodeCase{"RxvtShiftCtrlAndBoth",
                   {"\x1b[11$\x1b[17^\x1b[24@\x1b[23$"},
                   {Scan(84), Scan(99), Scan(138), Scan(135)}},
        DecodeCase{"RxvtAltPrefix", {"\x1b\x1b[11~\x1b\x1b[24~"}, {Scan(104), Scan(140)}}),
    CaseName);

// Ctrl outranks Alt, and Shift alone changes nothing. Modifier 7 less one is 6, Alt with Ctrl, so
// Down gives the Ctrl scan 145; 4 less one is 3, Shift with Alt, giving the Alt scan. Modifier 9
// also counts as Alt. The same order holds when Alt comes as an extra ESC: "\x1b\x1bOa" is
// Ctrl+Up, 141.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyDecoderTest,
    testing::Values(
        DecodeCase{
            "ArrowsCsi", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {Scan(72), Scan(80), Scan(77), Scan(75)}},
        DecodeCase{
            "ArrowsSs3", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {Scan(72), Scan(80), Scan(77), Scan(75)}},
        DecodeCase{"CtrlArrows",
                   {"\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D"},
                   {Scan(141), Scan(145), Scan(116), Scan(115)}},
        DecodeCase{"AltArrows",
                   {"\x1b[1;3A\x1b[1;3B\x1b[1;3C\x1b[1;3D"},
                   {Scan(152), Scan(160), Scan(157), Scan(155)}},
        DecodeCase{"ShiftArrowsAreArrows", {"\x1b[1;2A\x1b[1;2D"}, {Scan(72), Scan(75)}},
        DecodeCase{"CombinationsPreferCtrlThenAlt",
                   {"\x1b[1;6A\x1b[1;7B\x1b[1;8C\x1b[1;4D\x1b[1;9A"},
                   {Scan(141), Scan(145), Scan(116), Scan(155), Scan(152)}},
        DecodeCase{"RxvtShiftArrows",
                   {"\x1b[a\x1b[b\x1b[c\x1b[d"},
                   {Scan(72), Scan(80), Scan(77), Scan(75)}},
        DecodeCase{"RxvtCtrlArrows",
                   {"\x1bOa\x1bOb\x1bOc\x1bOd"},
                   {Scan(141), Scan(145), Scan(116), Scan(115)}},
        DecodeCase{
            "RxvtAltArrows", {"\x1b\x1b[A\x1b\x1bOA\x1b\x1bOa"}, {Scan(152), Scan(152), Scan(141)}},
        DecodeCase{
            "HomeForms", {"\x1b[H\x1bOH\x1b[1~\x1b[7~"}, {Scan(71), Scan(71), Scan(71), Scan(71)}},
        DecodeCase{
            "EndForms", {"\x1b[F\x1bOF\x1b[4~\x1b[8~"}, {Scan(79), Scan(79), Scan(79), Scan(79)}},
        DecodeCase{"ModifiedHomeEnd",
                   {"\x1b[1;5H\x1b[1;3F\x1b[7^\x1b[8$"},
                   {Scan(119), Scan(159), Scan(119), Scan(79)}},
        DecodeCase{"PageInsertDelete",
                   {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"},
                   {Scan(73), Scan(81), Scan(82), Scan(83)}},
        DecodeCase{"ModifiedPageInsertDelete",
                   {"\x1b[5;5~\x1b[6;3~\x1b[2^\x1b[3;3~\x1b[3@"},
                   {Scan(132), Scan(161), Scan(146), Scan(163), Scan(147)}},
        DecodeCase{"ShiftTab", {"\x1b[Z\x1b[1;6Z"}, {Scan(15), Scan(15)}}),
    CaseName);

// A sequence is read through to its final byte even when it means nothing, and gives exactly one
// unknown key, so its tail never appears as typed characters. A familiar final byte isn't enough:
// "\x1b[5A" and "\x1b[>0A" end like Up but are refused for their parameters, as are modifiers 0,
// 17 and 99. Over-long input ends the same way, and the next sequence decodes normally.
INSTANTIATE_TEST_SUITE_P(
    Unknown, KeyDecoderTest,
    testing::Values(
        DecodeCase{"UnlistedTildeNumber", {"\x1b[99~\x1b[16~"}, {kUnknown, kUnknown}},
        DecodeCase{"UnlistedFinal", {"\x1b[E\x1bOx\x1b[[F"}, {kUnknown, kUnknown, kUnknown}},
        DecodeCase{"PrivateParameters", {"\x1b[?1;2c\x1b[>0A"}, {kUnknown, kUnknown}},
        DecodeCase{
            "BadModifier", {"\x1b[1;99A\x1b[1;0A\x1b[5;17~"}, {kUnknown, kUnknown, kUnknown}},
        DecodeCase{"CountOnArrow", {"\x1b[5A"}, {kUnknown}},
        DecodeCase{"TooManyParameters", {"\x1b[1;2;3A"}, {kUnknown}},
        DecodeCase{
            "IntermediateBytes", {"\x1b[2 q\x1b[?1$p\x1b[$x"}, {kUnknown, kUnknown, kUnknown}},
        DecodeCase{"OverLongConsumedToFinal",
                   {"\x1b[" + std::string(100, '1') + "~x"},
                   {kUnknown, Char('x')}},
        DecodeCase{"OverLongWithSeparators",
                   {"\x1b[" + std::string(40, ';') + "1;5A", "\x1b[A"},
                   {kUnknown, Scan(72)}}),
    CaseName);

// Each row puts a second key right after one that set some state. A sequence cut off by ESC or a
// control byte gives no key at all, unlike one ended by a timeout: in "\x1b[1;5\x1b[B" the result
// is plain Down, 80, where a leftover modifier would give 145.
INSTANTIATE_TEST_SUITE_P(
    NoStateLeaks, KeyDecoderTest,
    testing::Values(DecodeCase{"CharacterAfterSequence",
                               {"\x1b[1;5Aa\x1b[11~\r"},
                               {Scan(141), Char('a'), Scan(59), Char(13)}},
                    DecodeCase{"ModifierNotCarriedOver",
                               {"\x1b[1;5A\x1b[A\x1b[11$\x1b[11~"},
                               {Scan(141), Scan(72), Scan(84), Scan(59)}},
                    DecodeCase{"AltPrefixNotCarriedOver",
                               {"\x1b\x1b[A\x1b[A\x1b\x1b", kTimeout, "\x1b[A"},
                               {Scan(152), Scan(72), kEscKey, kEscKey, Scan(72)}},
                    DecodeCase{"LinuxFormNotCarriedOver", {"\x1b[[A\x1b[A"}, {Scan(59), Scan(72)}},
                    DecodeCase{"EscBreaksSequence", {"\x1b[1;5\x1b[B"}, {Scan(80)}},
                    DecodeCase{
                        "ControlByteBreaksSequence", {"\x1b[1\r\x1bO\x7f"}, {Char(13), Char(8)}},
                    DecodeCase{"AltKeyThenPlainKey", {"\x1bqq"}, {Scan(16), Char('q')}}),
    CaseName);

// Calls the decoder directly, so that Pending can be read between feeding a byte and taking the
// keys.
TEST(KeyDecoderPendingTest, HeldOnlyWhileAKeyIsUnfinished) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Pending());
  // The s suffix matters: looping over a bare literal would also feed its terminating zero byte.
  for (char byte : "\x1b[1;5"s) {
    decoder.Feed(static_cast<uint8_t>(byte));
    EXPECT_EQ(decoder.TakeKey(), std::nullopt);
    EXPECT_TRUE(decoder.Pending()) << "after byte " << int{byte};
  }
  decoder.Feed('A');
  // Checked before the key is taken: the final byte alone ends the pending state.
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.TakeKey(), Scan(141));
  EXPECT_EQ(decoder.TakeKey(), std::nullopt);

  decoder.Feed(0x1b);
  decoder.Feed(0x1b);
  EXPECT_TRUE(decoder.Pending());
  // Even the first ESC isn't handed out yet, since "\x1b\x1b[A" would make the pair the start of
  // Alt+Up. The timeout then releases both at once.
  EXPECT_EQ(decoder.TakeKey(), std::nullopt);
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.TakeKey(), kEscKey);
  EXPECT_EQ(decoder.TakeKey(), kEscKey);
  EXPECT_EQ(decoder.TakeKey(), std::nullopt);
  // With nothing held, a timeout adds no key.
  decoder.Timeout();
  EXPECT_EQ(decoder.TakeKey(), std::nullopt);

  // Keys completed and not taken yet are no unfinished key: the reader must not wait for more.
  decoder.Feed(0x1b);
  decoder.Feed('\r');
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.TakeKey(), kEscKey);
  EXPECT_EQ(decoder.TakeKey(), Char(13));

  // The Alt key is complete at the character's first byte; the rest is dropped as it comes, so
  // the reader need not wait for it.
  decoder.Feed(0x1b);
  decoder.Feed(0xe2);
  EXPECT_EQ(decoder.TakeKey(), kUnknown);
  EXPECT_FALSE(decoder.Pending());
}

struct DelayCase {
  // Null stands for a variable that isn't set, as distinct from one set to an empty string.
  const char* env;
  int expected;
};

class EscapeDelayTest : public testing::TestWithParam<DelayCase> {};

TEST_P(EscapeDelayTest, ReadsMilliseconds) {
  const DelayCase& c = GetParam();
  // The message names the null case, so a failure there can be told from one on the empty string.
  EXPECT_EQ(EscapeDelayMs(c.env), c.expected) << (c.env == nullptr ? "(unset)" : c.env);
}

// Only a string made up wholly of digits counts; a sign, a leading space or a unit falls back to
// the default. Values above 10000 are cut to 10000, including one too large for 64 bits, so
// overflow must not wrap or be taken for bad input. Zero gives the default rather than being
// raised to 1, and "007" is read as decimal 7.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeDelayTest,
    testing::Values(DelayCase{nullptr, kDefaultEscapeDelayMs}, DelayCase{"", kDefaultEscapeDelayMs},
                    DelayCase{"100", 100}, DelayCase{"1", 1}, DelayCase{"007", 7},
                    DelayCase{"10000", 10000}, DelayCase{"10001", 10000},
                    DelayCase{"99999999999999999999", 10000}, DelayCase{"0", kDefaultEscapeDelayMs},
                    DelayCase{"-5", kDefaultEscapeDelayMs}, DelayCase{"+5", kDefaultEscapeDelayMs},
                    DelayCase{" 50", kDefaultEscapeDelayMs},
                    DelayCase{"50ms", kDefaultEscapeDelayMs},
                    DelayCase{"abc", kDefaultEscapeDelayMs}));

}  // namespace
