# KELDARA: `make run` and `make test` are the whole set-up on a fresh Debian machine.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
WERROR ?= OFF
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDARA_WERROR=$(WERROR)
DEMO_PLUGIN = $(BUILD)/bin/KeldaraTestEffect.vst3

.PHONY: setup build run test test-sanitize bench clean

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ]; then \
		$(BUILD)/bin/KELDARA; \
	else \
		bash scripts/run-headless $(BUILD); \
	fi

test: build
	@bash scripts/run-tests $(BUILD) $(JOBS)

# The same tests built with the sanitizers, less the ones labelled "program" (tests/RunSerialTests.cmake).
test-sanitize: build
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DKELDARA_SANITIZE=ON -DKELDARA_BUILD_PLUGINS=OFF \
		-DKELDARA_TEST_PLUGIN_DIR=$(abspath $(BUILD))/plugins >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
	 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	 bash scripts/run-tests $(ASAN_BUILD) $(JOBS) -LE program

bench: setup
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDARA_BUILD_BENCHMARKS=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target keldara_benchmarks
	@bash scripts/run-benchmarks $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
