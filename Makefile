# The two set-up commands: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: demo test deps build clean sanitize bench fuzz release-build dist deb

deps:
	@sh scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

demo: build
	sh scripts/demo.sh $(BUILD)

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOVRA_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan -j $(JOBS) --output-on-failure

# The benchmarks (not part of `make test`): BENCH_SIZES=100M,1G by default.
# BENCH_CPUS=12-14 runs them all on those cores (taskset), away from other work.
# Each tool's output goes to build-bench/bench.log as well; the ROW lines
# in it are printed as one table of ratios at the end.
BENCH_SIZES ?= 100M,1G
BENCH_CPUS ?=
PIN = $(if $(BENCH_CPUS),taskset -c $(BENCH_CPUS))
BENCH_LOG = build-bench/bench.log
bench:
	@sh scripts/deps.sh bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench -j $(JOBS) --target list-search-bench convert-bench results-file-bench output-bench novradex
	@: > $(BENCH_LOG)
	sh scripts/bench-run.sh $(BENCH_LOG) $(PIN) build-bench/tools/list-search-bench --sizes $(BENCH_SIZES)
	sh scripts/bench-run.sh $(BENCH_LOG) $(PIN) build-bench/tools/convert-bench --sizes 2M,20M
	sh scripts/bench-run.sh $(BENCH_LOG) $(PIN) build-bench/tools/results-file-bench --sizes 20M,100M
	sh scripts/bench-run.sh $(BENCH_LOG) $(PIN) build-bench/tools/output-bench --bin build-bench/bin --listings 50000
	@sh scripts/bench-table.sh $(BENCH_LOG)

# The fuzz harnesses under libFuzzer (clang), FUZZ_SECONDS each, FUZZ_JOBS at
# a time; fails when one finds a crash, a hang or runaway memory.
FUZZ_SECONDS ?= 20
FUZZ_JOBS ?= 4
fuzz:
	@sh scripts/deps.sh fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOVRA_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	sh fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The release (a Release build of its own in build-dist): `make dist` writes
# the door archive novradex-VERSION-linux-ARCH.tar.gz, `make deb` the Debian
# package, both into build-dist/ from the same install step.
release-build: deps
	cmake -S . -B build-dist -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-dist -j $(JOBS) --target release-programs

dist: release-build
	cd build-dist && cpack -G TGZ

deb: release-build
	cd build-dist && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz build-dist demo-run
