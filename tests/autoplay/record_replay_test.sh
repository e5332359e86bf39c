#!/usr/bin/env bash
# A bot session recorded, then replayed to the same checksums (twice, the second over the first
# replay's data folder); a recording from another version refused; a file cut short, a damaged
# line and a changed checksum each stopping with a clear line, never a crash.
set -u
game="$1"
dir="$2"
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
# run NAME EXPECTED-STATUS ARGS...: the game's output goes to NAME.out.
run() {
    local name="$1" want="$2"
    shift 2
    "$game" "$@" >"$name.out" 2>&1
    local status=$?
    ((status == want)) || fail "$name: exit $status, expected $want; output:$(printf '\n'; tail -5 "$name.out")"
}

# The bot wins the first level and takes Next to the menus: a scene change in the recording.
run record 0 --headless --autoplay --level 1 --record r.txt --data-dir rec
grep '^state after' record.out >record.sums
frames=$(tail -1 record.sums | sed 's/^state after \([0-9]*\) frames.*/\1/')
((frames > 1200)) || fail "the recording has $frames frames; the bot was expected to play on past 1200"
[[ $(wc -l <record.sums) -eq $((frames / 600 + 1)) ]] || fail "the recording printed $(wc -l <record.sums) checksums"
for pass in 1 2; do
    run "replay$pass" 0 --headless --replay r.txt --data-dir rep
    grep '^state after' "replay$pass.out" | diff record.sums - >/dev/null || fail "replay $pass printed other checksums"
    grep -q "^replay: $frames frames, the same state as the recording\$" "replay$pass.out" || fail "replay $pass did not match"
done

sed 's/^version .*/version 0.0.0-other/' r.txt >other.txt
run other 2 --headless --replay other.txt --data-dir rep
grep -q "other.txt was recorded by morphbot 0.0.0-other; this is morphbot " other.out || fail "another version's recording was not refused"

# Cut at the end of a line and in the middle of one.
head -n 1000 r.txt >cut.txt
run cut 2 --headless --replay cut.txt --data-dir rep
grep -q "cut.txt: the recording stops after frame [0-9]* without its end line" cut.out || fail "a cut recording: $(cat cut.out)"
head -c 30000 r.txt >cut2.txt
run cut2 2 --headless --replay cut2.txt --data-dir rep
grep -q "cut2.txt: " cut2.out || fail "a recording cut mid-line: $(cat cut2.out)"

awk 'NR == 40 { print "s k=7:9 p=zz"; next } { print }' r.txt >damaged.txt
run damaged 2 --headless --replay damaged.txt --data-dir rep
grep -q "damaged.txt: line 40: k=7:9: expected KEY:BITS pairs" damaged.out || fail "a damaged line: $(cat damaged.out)"

printf 'not a recording\n' >junk.txt
run junk 2 --headless --replay junk.txt --data-dir rep
grep -q "junk.txt is not a morphbot recording" junk.out || fail "junk: $(cat junk.out)"

# A checksum that does not match says where the runs part.
sed 's/^c 600 .*/c 600 0123456789abcdef/' r.txt >diverged.txt
run diverged 1 --headless --replay diverged.txt --data-dir rep
grep -q "replay: diverged: after 600 frames the state is [0-9a-f]*, the recording had 0123456789abcdef" diverged.out ||
    fail "divergence: $(cat diverged.out)"
exit $failed
