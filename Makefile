BUILD ?= build
JOBS ?= $(shell nproc)
BENCH_BUILD ?= build-bench
BENCH_PAIRS ?= 30
SOAK_CYCLES ?= 10000
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS := blob_fuzz mountinfo_fuzz

.PHONY: all setup configure build run test screenshots clean test-sanitize fuzz bench

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set): start it from a desktop session."; \
	else ./$(BUILD)/waverelay-setup; fi

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD)

# Every step in every language, as the real binary draws it under Xvfb.
screenshots: build
	@bash scripts/screenshots.sh $(BUILD)/waverelay-setup screenshots

# The whole suite again under AddressSanitizer (leaks included) and UBSan.
# Only third-party libraries are excused from the leak check (lsan.supp).
test-sanitize: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWAVERELAY_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# Both parsers fuzzed side by side for FUZZ_SECONDS each. New inputs go to
# $(FUZZ_BUILD)/corpus, crashes to $(FUZZ_BUILD)/artifacts; the committed
# seeds are only read.
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -DWAVERELAY_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS)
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
# same mount table, start-up against a bare Qt window (alternately, offscreen
# and under Xvfb), and a soak of SOAK_CYCLES wizard cycles in one process.
bench: setup
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DWAVERELAY_BENCH=ON -DWAVERELAY_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target search_tick_bench bare_window startup_probe startup_bench soak
	@echo "== machine: $$(nproc) CPUs, $$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
	@echo "== search tick"
	@./$(BENCH_BUILD)/bench/search_tick_bench --benchmark_color=false
	@echo "== start-up, offscreen"
	@QT_QPA_PLATFORM=offscreen ./$(BENCH_BUILD)/bench/startup_bench $(BENCH_PAIRS) \
	  $(BENCH_BUILD)/bench/bare_window $(BENCH_BUILD)/bench/startup_probe
	@echo "== start-up, xcb under Xvfb"
	@env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x800x24" ./$(BENCH_BUILD)/bench/startup_bench $(BENCH_PAIRS) \
	  $(BENCH_BUILD)/bench/bare_window $(BENCH_BUILD)/bench/startup_probe
	@echo "== soak"
	@./$(BENCH_BUILD)/bench/soak $(SOAK_CYCLES)
