# The two commands a new machine needs: `make run` and `make test`.
.PHONY: run test deps test-deps build bench career clean

ARGS ?=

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

test: test-deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: test-deps
	cmake --preset release
	cmake --build --preset release --target busline_bench
	./build/release/busline_bench

# All 25 career levels in one run through the menus, on the release build (docs/career.md).
career: build test-deps
	python3 tools/career/make_career.py --out build/release/career/career.jsonl --run build/release/busline

clean:
	rm -rf build
