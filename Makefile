# The build folders are the ones CMakePresets.json names, so an IDE that opens
# the presets shares them with these targets.
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
JOBS ?= $(shell nproc)
BENCH_PAIRS ?= 30
SOAK_CYCLES ?= 10000
FUZZ_SECONDS ?= 300
FUZZ_TARGETS := blob_fuzz mountinfo_fuzz

.PHONY: all setup configure build run test screenshots clean test-sanitize fuzz-build fuzz-check fuzz \
  bench-build bench-check bench

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set): start it from a desktop session."; \
	else ./$(BUILD)/waverelay-setup; fi

test: build
	@ctest --preset default -j$(JOBS)

clean:
	rm -rf $(BUILD)

# Every step in every language, as the real binary draws it under Xvfb.
screenshots: build
	@bash scripts/screenshots.sh $(BUILD)/waverelay-setup screenshots

# The whole suite again under AddressSanitizer (leaks included) and UBSan.
# Only third-party libraries are excused from the leak check (lsan.supp, named
# by the sanitize test preset).
test-sanitize: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j$(JOBS)
	@ctest --preset sanitize -j$(JOBS)

fuzz-build: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j$(JOBS)

# Each fuzz target once over its committed seeds: a regression run of
# seconds, not a search for new inputs.
fuzz-check: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $$t over tests/fuzz/corpus/$$t"; \
	  ./$(FUZZ_BUILD)/tests/fuzz/$$t -timeout=10 tests/fuzz/corpus/$$t/* >$(FUZZ_BUILD)/$$t-check.log 2>&1 \
	    || { cat $(FUZZ_BUILD)/$$t-check.log; exit 1; }; \
	  grep -E '^Executed ' $(FUZZ_BUILD)/$$t-check.log; \
	done

# Both parsers fuzzed side by side for FUZZ_SECONDS each. New inputs go to
# $(FUZZ_BUILD)/corpus, crashes to $(FUZZ_BUILD)/artifacts; the committed
# seeds are only read.
fuzz: fuzz-build
	@pids=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts/$$t; \
	  ./$(FUZZ_BUILD)/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t/ $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t \
	    >$(FUZZ_BUILD)/$$t.log 2>&1 & pids="$$pids $$!"; \
	done; \
	status=0; for p in $$pids; do wait $$p || status=1; done; \
	for t in $(FUZZ_TARGETS); do \
	  echo "== $$t ($(FUZZ_BUILD)/$$t.log)"; grep -E '^(Done|stat::|==[0-9]+==ERROR|SUMMARY)' $(FUZZ_BUILD)/$$t.log; \
	  ls $(FUZZ_BUILD)/artifacts/$$t; \
	done; \
	exit $$status

# Figures, never a gate: the search tick against one read and parse of the
# same mount table, start-up to the first painted frame against the same first
# step in plain Qt and against a bare Qt window (in turn, offscreen and under
# Xvfb), and a soak of SOAK_CYCLES wizard cycles in one process.
STARTUP_PROGRAMS := $(BENCH_BUILD)/bench/bare_window $(BENCH_BUILD)/bench/first_step_floor \
  $(BENCH_BUILD)/bench/startup_probe
XVFB := env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x800x24"

bench-build: setup
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j$(JOBS)

# The benchmarks built, one start-up round on each platform (each program must
# paint its first frame and exit cleanly) and a short soak run for its own
# checks (every cycle writes the file); no figure is judged.
bench-check: bench-build
	@QT_QPA_PLATFORM=offscreen ./$(BENCH_BUILD)/bench/startup_bench 1 $(STARTUP_PROGRAMS) >/dev/null
	@$(XVFB) ./$(BENCH_BUILD)/bench/startup_bench 1 $(STARTUP_PROGRAMS) >/dev/null
	@./$(BENCH_BUILD)/bench/soak 20

bench: bench-build
	@echo "== machine: $$(nproc) CPUs, $$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
	@echo "== search tick"
	@./$(BENCH_BUILD)/bench/search_tick_bench --benchmark_color=false
	@echo "== start-up, offscreen"
	@QT_QPA_PLATFORM=offscreen ./$(BENCH_BUILD)/bench/startup_bench $(BENCH_PAIRS) $(STARTUP_PROGRAMS)
	@echo "== start-up, xcb under Xvfb"
	@$(XVFB) ./$(BENCH_BUILD)/bench/startup_bench $(BENCH_PAIRS) $(STARTUP_PROGRAMS)
	@echo "== soak"
	@./$(BENCH_BUILD)/bench/soak $(SOAK_CYCLES)
