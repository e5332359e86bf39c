// The console's language below the level of whole scripts: tokens, paths, how values print,
// and the in-game console's line editing. Whole commands run against real scenes in
// tests/console/ (the playtests of the console itself).
#include <gtest/gtest.h>

#include "platform/console/in_game_console.h"
#include "platform/console/tokens.h"
#include "platform/console/value_path.h"

namespace mb {
namespace {

// Flattens each token to one string, with |q added when it was quoted, so that a case can tell the
// bare word robot from the quoted text "robot".
std::vector<std::string> texts(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (auto& t : tokens) out.push_back(t.text + (t.quoted ? "|q" : ""));
    return out;
}

TEST(ConsoleTokens, SplitsOnBlanksAndKeepsQuotedTextWhole) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    // A token only partly in quotes is joined into one and does not count as quoted: "#Play
    // Button".active gives #Play Button.active. An empty pair of quotes is still a token, shown
    // here as a bare |q, while a line of blanks gives none.
    const Case cases[] = {
        {"expect  #robot.name\t==  \"robot\"", {"expect", "#robot.name", "==", "robot|q"}},
        {R"(echo "a \"b\" \\ c")", {"echo", R"(a "b" \ c)" "|q"}},
        {R"(expect "#Play Button".active == true)", {"expect", "#Play Button.active", "==", "true"}},
        {R"(expect log "")", {"expect", "log", "|q"}},
        {"print \"héllo wörld\"", {"print", "héllo wörld|q"}},
        {"   ", {}},
    };
    for (auto& c : cases) {
        std::vector<Token> tokens;
        std::string error;
        ASSERT_TRUE(tokenize(c.line, tokens, error)) << c.line << ": " << error;
        EXPECT_EQ(texts(tokens), c.tokens) << c.line;
    }
}

TEST(ConsoleTokens, ReportsWhereAQuoteAnEscapeOrAControlByteIsWrong) {
    std::vector<Token> tokens;
    std::string error;
    EXPECT_FALSE(tokenize(R"(echo "open)", tokens, error));
    // Columns count from 1: four letters and a blank come before the quote, which makes it column
    // 6.
    EXPECT_EQ(error, "the quote at column 6 is never closed");
    EXPECT_FALSE(tokenize(R"(echo "a\n")", tokens, error));
    EXPECT_EQ(error, "the backslash at column 8 must be followed by \\\" or \\\\");
    // The length is passed by hand because a string_view built from the literal alone would end
    // before the NUL. Sixteen characters come before it, so it is reported at column 17.
    EXPECT_FALSE(tokenize(std::string_view("expect #a.b == 5\0", 17), tokens, error));
    EXPECT_EQ(error, "column 17 holds a control byte (0x00), not text");
    EXPECT_FALSE(tokenize("echo \"a\x1b[2Jb\"", tokens, error));
    EXPECT_EQ(error, "column 8 holds a control byte (0x1b), not text");
    // scriptString goes the other way: it wraps text in quotes and puts a backslash before each
    // quote and backslash, the two escapes the tokenizer accepts.
    EXPECT_EQ(scriptString(R"(say "hi" \ there)"), R"("say \"hi\" \\ there")");
}

TEST(ConsolePaths, ParsesEveryRootAndStep) {
    ValuePath p;
    std::string error;
    // The same p is parsed into again and again below. This path leaves four steps in it, so the
    // later counts of one and two also show that a parse drops the steps of the one before.
    ASSERT_TRUE(parseValuePath("@controls:Zeb888RoboTransformControler.players[2].name", p, error)) << error;
    EXPECT_EQ(p.root, ValuePath::Root::Tag);
    EXPECT_EQ(p.rootName, "controls");
    ASSERT_EQ(p.steps.size(), 4u);
    EXPECT_EQ(p.steps[0].kind, PathStep::Kind::Component);
    EXPECT_EQ(p.steps[0].name, "Zeb888RoboTransformControler");
    EXPECT_EQ(p.steps[1].kind, PathStep::Kind::Member);
    EXPECT_EQ(p.steps[2].kind, PathStep::Kind::Index);
    EXPECT_EQ(p.steps[2].index, 2);
    EXPECT_EQ(p.steps[3].name, "name");

    ASSERT_TRUE(parseValuePath("/Canvas/Play Button:Button.interactable", p, error)) << error;
    EXPECT_EQ(p.root, ValuePath::Root::Hierarchy);
    // The leading slash only marks the root and is dropped. The slash between the names stays, and
    // so does the blank inside one.
    EXPECT_EQ(p.rootName, "Canvas/Play Button");

    ASSERT_TRUE(parseValuePath("Time.timeScale", p, error)) << error;
    EXPECT_EQ(p.root, ValuePath::Root::Class);
    EXPECT_EQ(p.rootName, "Time");
    ASSERT_EQ(p.steps.size(), 1u);

    ASSERT_TRUE(parseValuePath("prefs.level.3.stars", p, error)) << error;
    EXPECT_EQ(p.root, ValuePath::Root::Prefs);
    // Behind prefs. the whole rest is one key, so its dots and digits do not become steps.
    EXPECT_EQ(p.rootName, "level.3.stars");

    // A path may start at a component with no object named. Only two steps come out of the three
    // parts: params is not a step of its own, and the name after it keeps its blank.
    ASSERT_TRUE(parseValuePath(":Animator.params.fly mode", p, error)) << error;
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[1].name, "fly mode");

    ASSERT_TRUE(parseValuePath("$start.position.x", p, error)) << error;
    EXPECT_EQ(p.root, ValuePath::Root::Variable);

    ASSERT_TRUE(parseValuePath("#robot:Probe.Twice()", p, error)) << error;
    EXPECT_EQ(p.steps.back().kind, PathStep::Kind::Call);
}

TEST(ConsolePaths, RejectsMalformedPathsWithTheReason) {
    struct Case {
        const char* path;
        const char* error;
    };
    // A wrong index and a bracket that is never closed share one message, since both break the
    // same rule. A call is accepted only as the last step, so a member after Go() is refused.
    const Case cases[] = {
        {"#", "'#' must be followed by an object name in '#'"},
        {"#robot.", "a member name is missing after '.' in '#robot.'"},
        {"#robot:", "a component class is missing after ':' in '#robot:'"},
        {"#robot.items[x]", "an index is written [0], [1], ... in '#robot.items[x]'"},
        {"#robot.items[1", "an index is written [0], [1], ... in '#robot.items[1'"},
        {"#robot:A.Go().name", "the call Go() must end the path '#robot:A.Go().name'"},
        {"Time", "'Time' is not a path (a class-wide member is written Class.member)"},
    };
    for (auto& c : cases) {
        ValuePath p;
        std::string error;
        EXPECT_FALSE(parseValuePath(c.path, p, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(looksLikePath("GlobalScripts.CurrLevelIndex"));
    EXPECT_FALSE(looksLikePath("bike"));
    // A dot alone does not make a path: 1.5 has one too, and must stay a number.
    EXPECT_FALSE(looksLikePath("1.5"));
}

TEST(ConsoleValues, PrintAtThePrecisionTheyAreKeptIn) {
    // Widened to a double, 0.1f is about 0.10000000149, so printing it with a double's digits
    // would show the rounding error.
    EXPECT_EQ(formatValue(Value(0.1f), true), "0.1");
    EXPECT_EQ(formatValue(Value(1.0 / 3.0), true), "0.33333333");  // a float's digits, not a double's
    EXPECT_EQ(formatValue(Value(3.0), true), "3");
    EXPECT_EQ(formatValue(Value(int64_t(-7)), true), "-7");
    EXPECT_EQ(formatValue(Value(Vec3{1.5f, -2, 0.25f}), true), "(1.5,-2,0.25)");
    EXPECT_EQ(formatValue(Value("a \"b\""), true), R"("a \"b\"")");
    // The second argument chooses between text as a script would write it, quoted and escaped, and
    // the bare text.
    EXPECT_EQ(formatValue(Value("a \"b\""), false), R"(a "b")");
    EXPECT_EQ(formatValue(Value(), true), "none");
    EXPECT_EQ(formatValue(Value(ValueArray{Value(1), Value("x")}), true), R"([1, "x"])");
}

TEST(InGameConsole, BackquoteTogglesAndReturnRunsTheLine) {
    InGameConsole c;
    // The result tells whether the console took the key.
    EXPECT_FALSE(c.keyPressed("a"));  // closed: the game keeps its keys
    // Text typed while closed is dropped. Had it been kept, it would stand before "echo hi" below.
    c.textTyped("ignored");
    EXPECT_TRUE(c.keyPressed("backquote"));
    EXPECT_TRUE(c.isOpen());
    // The backquote is left out of the typed text, so h`i arrives as hi.
    c.textTyped("echo h`i");
    EXPECT_EQ(c.inputLine(), "echo hi");
    c.textTyped("é");
    c.keyPressed("backspace");  // one whole character, not one byte
    EXPECT_EQ(c.inputLine(), "echo hi");
    EXPECT_TRUE(c.keyPressed("return"));
    EXPECT_EQ(c.inputLine(), "");
    c.submit("frame 3");
    c.submit("expect 1 == 2");
    std::vector<std::string> shown(c.lines().begin(), c.lines().end());
    // Each line run is shown behind "> " and followed by what it gave: its output, ERROR when it
    // could not be run, or FAIL when an expectation was not met.
    EXPECT_EQ(shown, (std::vector<std::string>{"> echo hi", "hi", "> frame 3",
                                               "ERROR unknown command 'frame' (did you mean 'frames'?)",
                                               "> expect 1 == 2", "FAIL expect 1 == 2: got 1"}));
    // The ERROR and the FAIL above add just one to this count.
    EXPECT_EQ(c.console().failed(), 1);
    c.keyPressed("escape");
    EXPECT_FALSE(c.isOpen());
}

TEST(InGameConsole, UpAndDownWalkThroughEarlierLines) {
    InGameConsole c;
    c.setOpen(true);
    c.submit("echo one");
    c.submit("echo two");
    c.keyPressed("up");
    EXPECT_EQ(c.inputLine(), "echo two");
    c.keyPressed("up");
    // The third step up finds nothing older and stays on the first line, so a single down is
    // enough to reach "echo two" again.
    c.keyPressed("up");
    EXPECT_EQ(c.inputLine(), "echo one");
    c.keyPressed("down");
    EXPECT_EQ(c.inputLine(), "echo two");
    c.keyPressed("down");
    // Going down past the newest line leads back to an empty input.
    EXPECT_EQ(c.inputLine(), "");
}

}  // namespace
}  // namespace mb
