# The two commands a new machine needs: `make run` and `make test`.
.PHONY: run test check deps test-deps build bench career sweep clean

ARGS ?=
# ctest runs as many tests at once as the machine has cores.
JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps.sh

# `make run` and `make build` build the game alone; `make test` installs the test tools too.
test-deps:
	@scripts/install-deps.sh --test

build: deps
	cmake --preset release
	cmake --build --preset release --target game_files

run: build
	./build/release/busline $(ARGS)

# The whole suite under the address and undefined-behaviour sanitizers.
test: test-deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)

# The edit-build-test loop: the same tests on the optimised release build, in under a minute.
check: test-deps
	cmake --preset release
	cmake --build --preset release
	ctest --preset release -j $(JOBS)

bench: test-deps
	cmake --preset release
	cmake --build --preset release --target busline_bench
	./build/release/busline_bench

# All 25 career levels in one run through the menus, on the release build (docs/career.md).
career: build test-deps
	python3 -m tools career --out build/release/career/career.jsonl --run build/release/busline

# Every level's route with the variations a player makes, on the release build (docs/career.md).
sweep: build test-deps
	python3 -m tools sweep --out build/release/sweep --run build/release/busline

clean:
	rm -rf build
