# The two commands a new machine needs: `make run` and `make test`.
.PHONY: run test deps build bench career clean

ARGS ?=

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	./build/release/busline $(ARGS)

test: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: build
	./build/release/busline_bench

# All 25 career levels in one run through the menus, on the release build (docs/career.md).
career: build
	python3 -m tools career --out build/release/career/career.jsonl --run build/release/busline

clean:
	rm -rf build
