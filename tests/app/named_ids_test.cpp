/*
 * Checks the project's C++ sources as plain text, without compiling them, for ids that are defined
 * or written as numbers outside their headers. Scan blanks comments and literals, cuts the result
 * into lines and runs three kinds of search over them: named numbers, a table of regular
 * expressions, and the arguments of certain calls. Blanking keeps the length of the text, so an
 * offset found in a line can be turned back into a line number. Snippets in a table try the rules
 * themselves, and a walk over the source folders then applies them. Two further tests compare the
 * shipped prefabs and the Python content generator with the names and values in the headers.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ObjectTag.h"
#include "gameplay/GameCollisionLayer.h"

// Object tags, event and message ids and collision layers are named once, in
// their headers; a file that defines a number of its own for one, or writes
// the bare number where the name belongs, drifts from the others the day a
// value changes.
namespace {

namespace fs = std::filesystem;

const std::string kSource = KIRIBANE_SOURCE_DIR;

// Where each kind of id is named.
const std::set<std::string> kTagHeaders = {"engine/ObjectTag.h"};
// Scan compares its path with these entries as a whole, so a header that is moved or renamed has
// to be changed here too, or its own definitions are reported.
const std::set<std::string> kEventHeaders = {"engine/GameObjectEvent.h", "engine/TypedEvent.h",
                                             "gameplay/GameTypedEvent.h"};
const std::set<std::string> kLayerHeaders = {"physics/CollisionLayer.h", "gameplay/GameCollisionLayer.h"};

struct Finding {
  int line;
  std::string rule;
};

// Blanks the raw string whose opening quote is at `quote` (R"delim(...)delim")
// and returns the offset of its closing quote.
size_t SkipRawString(const std::string& text, size_t quote, std::string& out) {
  const size_t open = text.find('(', quote);
  if (open == std::string::npos) return quote;
  // The delimiter between the quote and the parenthesis belongs to the end mark: R"x(...)x" ends
  // at )x" and a plain )" inside it does not count. Without a delimiter the end mark is just )".
  const std::string close = ")" + text.substr(quote + 1, open - quote - 1) + "\"";
  size_t end = text.find(close, open);
  // A raw string that is never closed runs to the last character of the text. Otherwise this is
  // the offset of the closing quote, from which the caller's loop goes on.
  end = end == std::string::npos ? text.size() - 1 : end + close.size() - 1;
  for (size_t i = quote + 1; i < end; ++i) {
    if (out[i] != '\n') out[i] = ' ';
  }
  return end;
}

// The code with comments and the insides of string and character literals
// blanked, newlines kept so line numbers still hold.
std::string CodeOnly(const std::string& text) {
  // Characters are read from text and blanked in out. Both keep the same length, so an index is
  // good for either and look-ahead never sees a character that is already blanked.
  std::string out = text;
  enum { kCode, kLine, kBlock, kString, kChar } at = kCode;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (at) {
      case kCode:
        // The order of these tests matters: a quote after R must be taken as a raw string before
        // the plain string case gets it. An apostrophe after a hexadecimal digit is read as a
        // digit separator, as in 1'000, since taking it for a character literal would blank the
        // code that follows.
        if (c == '/' && next == '/') at = kLine;
        else if (c == '/' && next == '*') at = kBlock;
        else if (c == '"' && i > 0 && text[i - 1] == 'R') i = SkipRawString(text, i, out);
        else if (c == '"') at = kString;
        else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))) at = kChar;
        // Only the opening slash is blanked here; the character after it is handled by the
        // comment's own state on the next pass.
        if (at == kLine || at == kBlock) out[i] = ' ';
        break;
      case kLine:
        if (c == '\n') at = kCode;
        else out[i] = ' ';
        break;
      case kBlock:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          at = kCode;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case kString:
      case kChar:
        if (c == '\\') {
          out[i] = ' ';
          // The escaped character is skipped together with its backslash, so \" does not end the
          // string. An escaped newline is left in place, because the line count depends on it.
          if (i + 1 < out.size() && next != '\n') out[++i] = ' ';
        } else if (c == (at == kString ? '"' : '\'')) {
          at = kCode;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
    }
  }
  return out;
}

// The words of an identifier: kEnemyTag -> k, enemy, tag; TAG_ENEMY -> tag, enemy.
std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '_' || std::isdigit(c)) {
      flush();
      continue;
    }
    const bool upper = std::isupper(c);
    const bool lowerNext = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
    const bool lowerBefore = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
    // A capital starts a new word after a small letter, or when it ends a run of capitals and a
    // small letter follows. AIPause gives ai and pause: at P the next letter is small and the word
    // so far is "ai", so that is flushed first.
    if (upper && (lowerBefore || (lowerNext && !word.empty()))) flush();
    word += static_cast<char>(std::tolower(c));
  }
  flush();
  return words;
}

// Compares whole words, so kStageCount does not count as a tag although it holds those letters.
// The wanted words must be in small letters, because Words returns them that way.
bool HasWord(const std::string& name, const std::set<std::string>& wanted) {
  const std::vector<std::string> words = Words(name);
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return wanted.count(w) > 0; });
}

// Counts the newlines before the offset, which must lie within the code; the first line is 1.
int LineOf(const std::string& code, size_t offset) {
  return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The arguments of the call whose '(' is at `open`, split at the top level.
std::vector<std::string> Arguments(const std::string& code, size_t open) {
  // The list starts with one empty argument, so there is always a last one to append to. A call
  // with empty parentheses therefore gives one empty argument, not none.
  std::vector<std::string> args(1);
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    // The call's own parenthesis raises the depth to 1 and is not stored; deeper brackets are.
    // Commas split at depth 1 alone, so (layers, 0, at) gives three arguments, while the commas
    // inside a lambda's body or a braced list stay in theirs.
    if (c == '(' || c == '[' || c == '{') {
      if (depth++ > 0) args.back() += c;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) return args;
      args.back() += c;
    } else if (c == ',' && depth == 1) {
      args.emplace_back();
    } else if (depth > 0) {
      args.back() += c;
    }
  }
  // The call is not closed before the text ends. An empty list fails the size checks in Scan, so
  // nothing is reported for it.
  return {};
}

// The whole text must be one decimal integer, with an optional minus sign and u suffix. Blanks
// around it are allowed because Arguments keeps them, including the newline before an argument on
// a line of its own.
bool IsNumber(const std::string& text) {
  static const std::regex number(R"(\s*-?\d+[uU]?\s*)");
  return std::regex_match(text, number);
}

struct Line {
  std::string text;
  size_t start;  // offset in the file
};

std::vector<Line> Lines(const std::string& code) {
  std::vector<Line> lines;
  size_t start = 0;
  // The comparison includes the end, so empty text still gives one empty line, and text that ends
  // in a newline gives an empty last line. For "a\nb" the starts are 0 and 2, and the next start,
  // 4, is past the size of 3.
  while (start <= code.size()) {
    const size_t end = std::min(code.find('\n', start), code.size());
    lines.push_back({code.substr(start, end - start), start});
    start = end + 1;
  }
  return lines;
}

// Calls `found` with every match of `rx` in each line that holds one of the
// `needles` (a cheap look before the regex; lines also keep the regex engine
// off long stretches of blanked comments) and its offset in the file.
void EachMatch(const std::vector<Line>& lines, const std::vector<std::string>& needles, const std::regex& rx,
               const std::function<void(const std::smatch&, size_t)>& found) {
  for (const Line& line : lines) {
    const bool worth = std::any_of(needles.begin(), needles.end(),
                                   [&](const std::string& n) { return line.text.find(n) != std::string::npos; });
    if (!worth) continue;
    for (auto it = std::sregex_iterator(line.text.begin(), line.text.end(), rx); it != std::sregex_iterator(); ++it) {
      // The offset passed on is that of the line, not of the match, so the callbacks add the
      // position of the match or group they want to report.
      found(*it, line.start);
    }
  }
}

// A number defined under a name: a constant, a macro or an enumerator.
void NamedNumbers(const std::vector<Line>& lines, const std::function<void(const std::string&, size_t)>& found) {
  // The excluded characters keep the match within one declaration, and the semicolon right after
  // the digits rules out values such as 0.5f or 2 * kSize. Group 1 is the name just before the
  // equals sign, kPlayerTag in constexpr int32_t kPlayerTag = 2;.
  static const std::regex constant(R"(\bconst(?:expr)?\b[^=;(){}]*\b(\w+)\s*(?:\[\s*\])?\s*=\s*-?\d+[uU]?\s*;)");
  static const std::regex macro(R"(#\s*define\s+(\w+)\s+-?\d+[uU]?\b)");
  // The number must be followed by a comma or the end of the piece searched. The loop below cuts
  // that piece off before the closing brace, so a last enumerator without a comma is found too. An
  // enumerator with no number written is not matched.
  static const std::regex enumerator(R"((\w+)\s*=\s*-?\d+[uU]?\s*(?:,|$))");
  static const std::regex enumStart(R"(\benum\b)");
  auto report = [&](const std::smatch& m, size_t start) {
    found(m[1].str(), start + static_cast<size_t>(m.position(1)));
  };
  EachMatch(lines, {"const"}, constant, report);
  EachMatch(lines, {"define"}, macro, report);
  // Enumerators: from an enum's '{' to its '}', over as many lines as it takes.
  bool pending = false, inside = false;
  // pending means that an enum has been named but its brace not yet seen; inside means that the
  // text lies between its braces. Both carry over from line to line, which is why this search does
  // not go through EachMatch.
  for (const Line& line : lines) {
    size_t from = 0;
    if (!inside && std::regex_search(line.text, enumStart)) pending = true;
    if (pending) {
      const size_t brace = line.text.find('{');
      if (brace == std::string::npos) {
        if (line.text.find(';') != std::string::npos) pending = false;  // declared, not defined
        // The brace may stand on a later line, so the search waits for it unless a semicolon has
        // ended the declaration.
        continue;
      }
      pending = false;
      inside = true;
      from = brace + 1;
    }
    if (!inside) continue;
    const size_t close = line.text.find('}', from);
    const std::string body = line.text.substr(from, close == std::string::npos ? std::string::npos : close - from);
    std::string rest = body;
    for (std::smatch m; std::regex_search(rest, m, enumerator);) {
      // The difference in size is the part of body already consumed. In enum Tags { TAG_ENEMY = 1,
      // TAG_PLAYER = 2 }; the body starts at 11; the first match uses up 15 characters and the
      // second name is at 1 in the rest, so it is reported at 11 + 15 + 1 = 27. This has to come
      // before rest is replaced, since m points into it.
      found(m[1].str(), line.start + from + (body.size() - rest.size()) + static_cast<size_t>(m.position(1)));
      rest = m.suffix();
    }
    if (close != std::string::npos) inside = false;
  }
}

// The findings in one file; `path` is relative to the tree and decides which
// headers may name what and whether the file is a test.
std::vector<Finding> Scan(const std::string& path, const std::string& text) {
  const std::string code = CodeOnly(text);
  const std::vector<Line> lines = Lines(code);
  const bool test = path.rfind("tests/", 0) == 0;
  std::vector<Finding> findings;
  auto add = [&](size_t offset, const std::string& rule) {
    const Finding f{LineOf(code, offset), rule};
    // A rule is reported once for a line, so two bare tag comparisons on it give one finding.
    // Definitions carry the name in their rule, so two tag enumerators on one line still give two.
    const bool again = std::any_of(findings.begin(), findings.end(),
                                   [&](const Finding& g) { return g.line == f.line && g.rule == f.rule; });
    if (!again) findings.push_back(f);
  };

  NamedNumbers(lines, [&](const std::string& name, size_t at) {
    if (HasWord(name, {"tag"}) && !kTagHeaders.count(path)) add(at, "defines a tag: " + name);
    if (HasWord(name, {"event", "message"}) && !kEventHeaders.count(path)) add(at, "defines an event id: " + name);
    // Layer, mask and bit are common words, so they count only in files that mention
    // ColliderComponent; a render layer count elsewhere is let be. The search is made in the
    // original text, because an include path in quotes is blanked in code.
    if (HasWord(name, {"layer", "mask", "bit"}) && !kLayerHeaders.count(path) && !test &&
        text.find("ColliderComponent") != std::string::npos) {
      add(at, "defines a collision layer: " + name);
    }
  });

  // A line is tried against the regex only if it holds one of the needles, so each text the regex
  // can match must contain one of them. "ag" serves both tag and ownerTag, whose first letters
  // differ in case. inTests keeps a rule in force for files under tests/.
  struct Pattern {
    std::vector<std::string> needles;
    const char* regex;
    const char* rule;
    bool inTests;
  };
  // Layers: 0 is the empty mask, not a layer.
  static const Pattern kPatterns[] = {
      {{"ag"}, R"((?:->|\.)\s*(?:tag|ownerTag)\s*(?:==|!=|=(?!=))\s*-?\d)", "a tag as a bare number", true},
      {{"ag"}, R"(\b\d+\s*(?:==|!=)\s*[\w.>-]*(?:->|\.)(?:tag|ownerTag)\b)", "a tag as a bare number", true},
      {{"tag"}, R"((?:^|[^\w.>])tag\s*(?:==|!=)\s*-?\d)", "a tag as a bare number", false},
      {{"Post"}, R"(\bPost(?:Event|Message)\s*\(\s*\d)", "an event id as a bare number", false},
      {{"Handlers"}, R"(\b(?:event|message)Handlers\s*\[\s*\d)", "an event id as a bare number", false},
      {{"Handlers"}, R"(\bmessageHandlers\s*\[\s*EVENT_)", "a message handler under an event id", false},
      {{"collideMask", "collisionIndex"}, R"(\b(?:collideMask|collisionIndex)\s*(?:\|=|&=|==|!=|=|&|\|)\s*[1-9])",
       "a collision layer as a bare number", false},
      {{"SetCollideWith", "MakeCollisionMask"}, R"(\b(?:SetCollideWith|MakeCollisionMask)\s*\(\s*\{[^}]*\d)",
       "a collision layer as a bare number", false},
  };
  // Compiled once for the many files scanned, and in the order of kPatterns, because the loop
  // below pairs the two by index.
  static const std::vector<std::regex> kCompiled = [] {
    std::vector<std::regex> out;
    for (const Pattern& p : kPatterns) out.emplace_back(p.regex);
    return out;
  }();
  for (size_t i = 0; i < std::size(kPatterns); ++i) {
    const Pattern& p = kPatterns[i];
    if (test && !p.inTests) continue;
    EachMatch(lines, p.needles, kCompiled[i],
              [&](const std::smatch& m, size_t start) { add(start + static_cast<size_t>(m.position()), p.rule); });
  }

  // Calls whose id argument is a bare number: the event id is the dispatcher's
  // last argument, the tag filter the second of GetObjectsAtPoint.
  if (!test) {
    static const std::regex call(R"(\b(AddListener|Dispatch|GetObjectsAtPoint)\s*(?:<[^;(]*>)?\s*\()");
    EachMatch(lines, {"AddListener", "Dispatch", "GetObjectsAtPoint"}, call, [&](const std::smatch& m, size_t start) {
      // The pattern ends with the opening parenthesis, so the last character of the match is where
      // Arguments has to start.
      const size_t open = start + static_cast<size_t>(m.position() + m.length() - 1);
      // The whole code is passed, not the line, so a listener whose lambda and id stand on later
      // lines is read to its end. The finding is still given the line of the parenthesis.
      const std::vector<std::string> args = Arguments(code, open);
      const bool points = m[1] == "GetObjectsAtPoint";
      // The number of arguments is checked before the second is read, so an unclosed or shorter
      // call is passed over.
      if (points && args.size() == 3 && IsNumber(args[1])) add(open, "a tag as a bare number");
      if (!points && args.size() == 2 && IsNumber(args[1])) add(open, "an event id as a bare number");
    });
  }
  return findings;
}

struct Case {
  const char* what;
  const char* path;
  const char* code;
  const char* rule;  // the expected finding's rule (its start), or null for none
};

// The rules on small pieces of code: what they catch and what they let be.
const Case kCases[] = {
    {"a tag constant", "gameplay/X.cpp", "constexpr int32_t kPlayerTag = 2;", "defines a tag"},
    {"a tag constant, other order", "physics/X.cpp", "static constexpr int kTagEnemy = 1;", "defines a tag"},
    {"a tag macro", "ai/X.cpp", "#define ENEMY_TAG 1", "defines a tag"},
    {"a tag enumerator", "ai/X.h", "enum Tags { TAG_ENEMY = 1, TAG_PLAYER = 2 };", "defines a tag"},
    {"a tag in the tag header", "engine/ObjectTag.h", "constexpr int32_t Enemy = 1;", nullptr},
    {"a word that holds the letters", "flow/X.cpp", "constexpr int kStageCount = 3;", nullptr},
    {"a field's default", "render/X.h", "  int32_t ownerTag = 0;", nullptr},
    {"a tag compared", "render/X.cpp", "if (owner->tag == 1) return;", "a tag as a bare number"},
    {"a tag compared, number first", "ai/X.cpp", "if (4 != s.ownerTag) return;", "a tag as a bare number"},
    {"a tag set", "render/X.cpp", "object->tag = 12;", "a tag as a bare number"},
    {"a tag set in a test", "tests/x/x_test.cpp", "enemy->tag = 1;", "a tag as a bare number"},
    {"a test's assertion on a tag", "tests/x/x_test.cpp", "EXPECT_EQ(go->tag, 7);", nullptr},
    {"a tag by name", "render/X.cpp", "if (owner->tag == ObjectTag::Enemy) return;", nullptr},
    {"a tag filter", "menus/X.cpp", "auto o = GetObjectsAtPoint(layers, 0, at);", "a tag as a bare number"},
    {"the filter by name", "menus/X.cpp", "auto o = GetObjectsAtPoint(layers, ObjectTag::Any, at);", nullptr},
    {"a number in a comment", "render/X.cpp", "// owner->tag == 1 is an enemy\nint a = 0;", nullptr},
    {"a number in a string", "render/X.cpp", "Log(\"tag = 12\");", nullptr},
    {"an event constant", "gameplay/X.cpp", "constexpr int32_t kDeathEvent = 1;", "defines an event id"},
    {"a message constant", "gameplay/X.cpp", "constexpr int32_t kCollisionMessage = 0;", "defines an event id"},
    {"a member event constant", "ai/X.h", "  static constexpr int32_t kDeathEvent = 0;  // payload",
     "defines an event id"},
    {"an event id header", "engine/TypedEvent.h", "constexpr int32_t FocusMode = 1;", nullptr},
    {"a float that names an event", "ai/X.cpp", "constexpr float kEventDelay = 0.5f;", nullptr},
    {"a handler under a number", "ai/X.cpp", "messageHandlers[0] = [this](GameObject* o) { Hit(o); };",
     "an event id as a bare number"},
    {"a message handler under an event id", "ai/X.cpp", "messageHandlers[EVENT_COLLISION] = f;",
     "a message handler under an event id"},
    {"a posted number", "physics/X.cpp", "owner->PostMessage(0, other, COALESCE_SAME_OTHER);",
     "an event id as a bare number"},
    {"a listener on a number, across lines", "ai/X.cpp",
     "id = EventDispatcher::Instance().AddListener<bool>(\n    [this](const bool& on) { F(on); },\n    1);",
     "an event id as a bare number"},
    {"a dispatch on a number", "gameplay/X.cpp", "EventDispatcher::Instance().Dispatch<bool>(true, 5);",
     "an event id as a bare number"},
    {"a dispatch by name", "gameplay/X.cpp", "EventDispatcher::Instance().Dispatch<bool>(true, TypedEvent::AIPause);",
     nullptr},
    {"the event queue's own test", "tests/frame/x_test.cpp", "a->PostEvent(2, false);", nullptr},
    {"a layer constant", "gameplay/X.cpp", "#include \"physics/ColliderComponent.h\"\nconstexpr uint32_t kTileBit = 2;",
     "defines a collision layer"},
    {"a mask set to a number", "flow/X.cpp", "collider->collideMask = 2;", "a collision layer as a bare number"},
    {"a layer list of numbers", "ai/X.cpp", "collider->SetCollideWith({1, 4, 8});",
     "a collision layer as a bare number"},
    {"an emptied layer list", "gameplay/X.cpp", "collider->SetCollideWith({});", nullptr},
    {"a render layer count", "render/X.cpp", "constexpr int kLayerCount = 4;", nullptr},
};

TEST(NamedIds, TheRulesCatchOwnAndBareIdsAndLetTheRestBe) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<Finding> found = Scan(c.path, c.code);
    if (!c.rule) {
      // The message is built only when the expectation fails, which means there is a finding to
      // name; front() is not called on an empty list.
      EXPECT_TRUE(found.empty()) << found.front().rule;
      continue;
    }
    ASSERT_FALSE(found.empty());
    // Tests that the rule starts with the expected text, since definition rules go on with the
    // name found. Only the first finding is compared, so a snippet may cause more than one.
    EXPECT_EQ(found.front().rule.rfind(c.rule, 0), 0u) << found.front().rule;
  }
}

TEST(NamedIds, FindingsGiveTheirLine) {
  const std::vector<Finding> found = Scan("render/X.cpp", "int a;\n/* tag = 1\n */\nif (o->tag != 3) {}\n");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 4);
}

TEST(NamedIds, NoSourceFileDefinesOrWritesAnIdOfItsOwn) {
  // A new source folder is checked only once it is listed here. Being under tests/, this file is
  // scanned as well; its snippets and patterns cause no findings because they stand in string
  // literals, which CodeOnly blanks.
  const char* const kFolders[] = {"platform", "engine", "render", "physics", "flow", "gameplay", "ai",
                                  "menus",    "app",    "tools",  "bench",   "tests"};
  int scanned = 0;
  std::ostringstream report;
  for (const char* folder : kFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource + "/" + folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      // Scan expects forward slashes and a path relative to the tree, for its header sets as well
      // as for the tests/ prefix.
      const std::string path = fs::relative(entry.path(), kSource).generic_string();
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      ++scanned;
      // Findings are collected and compared with the empty string at the end, so one run lists
      // them all with file and line.
      for (const Finding& f : Scan(path, text.str())) report << "\n  " << path << ":" << f.line << ": " << f.rule;
    }
  }
  // Guards against passing because no file was looked at.
  EXPECT_GT(scanned, 0) << "no sources under " << kSource;
  EXPECT_EQ(report.str(), "") << "ids to take from engine/ObjectTag.h, engine/GameObjectEvent.h, "
                                 "engine/TypedEvent.h, gameplay/GameTypedEvent.h and the collision layer headers:";
}

TEST(NamedIds, ShippedPrefabsUseRegisteredTagNames) {
  std::set<std::string> names;
  for (const ObjectTag::Named& tag : ObjectTag::kNamed) names.insert(tag.name);
  int tagged = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource + "/game/prefab")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // Files without a readable "Tag" string are passed over, not failed. The order counts:
    // HasMember may be asked only of an object, and the value read only once the member is known
    // to exist.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("Tag") || !doc["Tag"].IsString()) continue;
    ++tagged;
    EXPECT_TRUE(names.count(doc["Tag"].GetString())) << entry.path().filename() << ": \"" << doc["Tag"].GetString()
                                                     << "\" is no registered tag (it would read as Default)";
  }
  EXPECT_GT(tagged, 0);
}

// "A, B, C" -> {"A", "B", "C"}
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    // An item of nothing but blanks comes out empty: the first erase takes all of it, and in the
    // second npos + 1 wraps to 0, which is a valid position in an empty string.
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    items.push_back(item);
  }
  return items;
}

TEST(NamedIds, TheContentGeneratorWritesTheGamesCollisionLayers) {
  std::ifstream in(kSource + "/tools/content/prefabs.py");
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  std::smatch m;
  // Takes the first assignment of the form L_A, L_B = 1, 2, with the names in group 1 and the
  // values in group 2. m points into source, so that string has to stay alive until both groups
  // are split. A file that cannot be opened leaves source empty and stops the test here.
  ASSERT_TRUE(std::regex_search(source, m, std::regex(R"((L_\w+(?:,\s*L_\w+)*)\s*=\s*(\d+(?:,\s*\d+)*))")));
  const std::vector<std::string> names = SplitList(m[1]);
  const std::vector<std::string> values = SplitList(m[2]);
  // The values come from the game's header, so a layer changed there fails this test until the
  // script follows. The order must be that of the script's assignment, because names and values
  // are compared by position.
  const std::vector<std::pair<std::string, uint32_t>> want = {
      {"L_PLAYER", GameCollisionLayer::Player}, {"L_GROUND", GameCollisionLayer::Ground},
      {"L_ENEMY", GameCollisionLayer::Enemy},   {"L_SLASH", GameCollisionLayer::Slash},
      {"L_HAZARD", GameCollisionLayer::Hazard}, {"L_TRIGGER", GameCollisionLayer::Trigger}};
  // Both sizes are asserted first, since the loop indexes the two lists by the length of want.
  ASSERT_EQ(names.size(), want.size());
  ASSERT_EQ(values.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(names[i], want[i].first);
    EXPECT_EQ(values[i], std::to_string(want[i].second)) << names[i];
  }
}

}  // namespace
