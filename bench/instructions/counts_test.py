"""What counts.py reads from a Callgrind profile and what its comparison decides, without valgrind:
a profile written here in Callgrind's format, and baselines around it."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import counts  # noqa: E402

# main (self 10 + 5) calls LineList::Assign (self 1,000, through a call costing 1,000 inclusive)
# and memchr twice (self 300 in all), beside a function known only by its address (7); names
# defined once, "(id)" later; a cost line's first field is a line number, relative ("+2") or the
# same ("*").
PROFILE = """\
# callgrind format
version: 1
creator: callgrind-3.19.0
desc: Trigger: Client Request: load 10 lines x 1000
positions: line
events: Ir
summary: 1322

ob=(1) /build/bench/instructions/korvel_instruction_steps
fl=(1) /src/LineList.cpp
fn=(2) LineList::Assign(FileBytes&&)
12 1000

ob=(2) /usr/lib/x86_64-linux-gnu/libc.so.6
fl=(2) ???
fn=(3) __memchr_avx2
0 100
+2 200

ob=(1)
fl=(3) /src/InstructionSteps.cpp
fn=(1) main
5 10
cfn=(2)
calls=1 12
* 1000
cob=(2)
cfn=(3)
calls=2 0
+1 300
* 5
fn=(4) 0x00000000048a0360
0 7
"""


def profile(text):
    with tempfile.NamedTemporaryFile("w", suffix=".callgrind", delete=False) as f:
        f.write(text)
    try:
        return counts.Profile(f.name)
    finally:
        os.remove(f.name)


class ProfileTest(unittest.TestCase):
    def test_own_instructions_leave_out_what_calls_cost(self):
        p = profile(PROFILE)
        self.assertEqual(p.name, "load 10 lines x 1000")
        self.assertEqual(p.total, 1322)
        self.assertEqual(p.functions, {
            "LineList::Assign(FileBytes&&) [korvel_instruction_steps]": 1000,
            "__memchr_avx2 [libc.so.6]": 300,
            "main [korvel_instruction_steps]": 15,
            # An address moves with every change to its object: all of them count as one.
            "(no symbol) [korvel_instruction_steps]": 7,
        })

    def test_total_without_a_summary_is_the_functions_sum(self):
        p = profile(PROFILE.replace("summary: 1322\n", "").replace("0 7\n", "0 8\n"))
        self.assertEqual(p.total, 1323)


class CompareTest(unittest.TestCase):
    def setUp(self):
        self.now = profile(PROFILE)
        self.steps = {self.now.name: self.now}
        self.functions = {self.now.name: {
            "LineList::Assign(FileBytes&&) [korvel_instruction_steps]": 500,
            "__memchr_avx2 [libc.so.6]": 300,
        }}

    def compare(self, baseline_total):
        return counts.compare({self.now.name: baseline_total}, self.functions, self.steps)

    def test_a_rise_over_the_threshold_fails_and_names_the_function(self):
        for old in (1000, 1300):  # +32.2 %, +1.69 %
            report, status = self.compare(old)
            self.assertEqual(status, 1, report)
            self.assertIn("ROSE", report)
            self.assertIn(f"load 10 lines x 1000: {old:,} -> 1,322 instructions", report)
            self.assertRegex(report, r"500\s+1,000\s+\+500  LineList::Assign")
            self.assertNotIn("__memchr_avx2", report)  # unchanged: not listed

    def test_within_the_threshold_passes_quietly(self):
        for old in (1322, 1310, 1335):  # 0, +0.92 %, -0.97 %
            report, status = self.compare(old)
            self.assertEqual(status, 0, f"{old}: {report}")
            self.assertNotIn("ROSE", report, old)
            self.assertNotIn("fell", report, old)
            self.assertNotIn("->", report, old)

    def test_a_fall_over_the_threshold_is_reported_and_passes(self):
        report, status = self.compare(1400)
        self.assertEqual(status, 0, report)
        self.assertIn("fell: refresh the baseline", report)
        self.assertIn("1,400 -> 1,322", report)

    def test_the_start_up_has_a_wider_threshold(self):
        self.now.name = counts.STARTUP
        steps = {counts.STARTUP: self.now}
        for old, status in ((1300, 0), (1290, 1)):  # +1.69 %, +2.48 %
            report, got = counts.compare({counts.STARTUP: old}, {}, steps)
            self.assertEqual(got, status, f"{old}: {report}")

    def test_steps_missing_on_either_side_fail(self):
        report, status = counts.compare({"save 10 lines x 1000": 1322}, {}, self.steps)
        self.assertEqual(status, 1, report)
        self.assertIn("(not counted)", report)
        self.assertIn("(not in the baseline)", report)


class BaselineTest(unittest.TestCase):
    def test_written_baseline_reads_back(self):
        p = profile(PROFILE)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "instructions.baseline")
            counts.write_baseline(path, {p.name: p})
            totals, functions = counts.read_baseline(path)
        self.assertEqual(totals, {p.name: 1322})
        kept = dict(p.functions)
        kept["(every other function)"] = 0
        self.assertEqual(functions, {p.name: kept})


if __name__ == "__main__":
    unittest.main()
