# The two commands: `make play` and `make test`. Everything else is a convenience.
JOBS ?= $(shell nproc)
PRESET ?= release
BUILD_DIR = build/$(PRESET)

.PHONY: play test test-asan build deps bench format clean

deps:
	@bash scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt CMakePresets.json
	@cmake --preset $(PRESET) >/dev/null

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	@bash scripts/play $(BUILD_DIR)/stuntcar

test: build
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 600

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	@bash scripts/bench $(BUILD_DIR)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
