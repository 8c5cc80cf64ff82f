# The two set-up commands: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: demo test deps build clean sanitize bench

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

# The search benchmark (not part of `make test`): BENCH_SIZES=1M,100M,1G by default.
BENCH_SIZES ?= 1M,100M,1G
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench -j $(JOBS) --target list-search-bench convert-bench
	build-bench/tools/list-search-bench --sizes $(BENCH_SIZES)
	build-bench/tools/convert-bench --sizes 2M,20M

clean:
	rm -rf $(BUILD) build-asan build-bench demo-run
