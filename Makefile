# The two commands a new machine needs: `make run` and `make test`.
.PHONY: run test deps build bench clean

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

clean:
	rm -rf build
