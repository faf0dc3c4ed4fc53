# Coffermaster: `make run` and `make test` are the two commands; both install what is missing
# and rebuild only what changed. See README.md.

SHELL := /bin/bash
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

PAGE_SOURCES := $(shell find app assets -type f 2>/dev/null) package.json package-lock.json vite.config.ts tsconfig.json
STAMPS := .stamps

.PHONY: all setup build page native run test bench screens fuzz clean

all: build

setup: $(STAMPS)/setup

# Re-run the installer when its inputs change; it is also cheap to run by hand (tools/setup.sh).
$(STAMPS)/setup: tools/setup.sh tools/debian-packages.txt package-lock.json
	@tools/setup.sh
	@mkdir -p $(STAMPS) && touch $@

page: dist/index.html

dist/index.html: $(STAMPS)/setup $(PAGE_SOURCES)
	npm run build --silent

# The compiler cache (installed by tools/setup.sh) keys on paths relative to the clone, so a fresh
# clone, a worktree or CI's clone on the same machine reuses what another one compiled.
CCACHE := $(shell command -v ccache 2>/dev/null)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

# The shell embeds the built page, so the page comes first.
native: dist/index.html
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)); fi
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: setup page native

run: build
	tools/run.sh

test: build
	tools/test.sh

bench: build
	tools/bench.sh

# Screenshots of the signed-in screens to look at (test-results/screens/), not a test.
screens: build
	npx playwright test -c tests/e2e/screens/playwright.config.ts

# Not part of `make test`: each parser's fuzzer for a fixed time (FUZZ_SECONDS, default 60).
# The fuzzing build needs the page only because the shell's build files look for it.
fuzz: setup page
	tools/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) build-fuzz dist $(STAMPS) test-results
