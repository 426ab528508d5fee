# make run    install what is missing, build the program (no tests), start it
# make test   install what is missing, build, run every test but the page's (make test-web)
# make bench  the benchmarks (an optimised build of its own)
# make fuzz   the fuzzers, each for a bounded time (FUZZ_SECONDS)
# make install, make uninstall   PREFIX (default /usr/local) and DESTDIR honoured
# make deb    the Debian package, build/ombrith_<version>_<arch>.deb
# make web    the page in build-web/site/; make serve serves it on 127.0.0.1:$(PORT)
# make test-web  the page tested in headless Chromium
# make lint   the code's layout, file lengths and clang-tidy's findings (CI fails on any)
# Each target installs only the Debian packages its own use needs
# (scripts/install-deps USE...): make run no test tools, no fuzzing toolchain.

# Quiet: no directory lines from the make that cmake runs, no configuring
# chatter (its warnings and errors go to standard error, and still show).
MAKEFLAGS += --no-print-directory
CONFIGURE = cmake --log-level=NOTICE

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ARGS ?=
PREFIX ?= /usr/local

.PHONY: all run test bench fuzz web serve test-web test-web-tools bench-web deps deps-test deps-bench deps-fuzz deps-package deps-web deps-lint lint configure build program installable clean install uninstall deb

all: build

deps:
	@scripts/install-deps build
deps-test:
	@scripts/install-deps test
deps-bench:
	@scripts/install-deps bench
deps-fuzz:
	@scripts/install-deps fuzz
deps-package:
	@scripts/install-deps package
deps-web:
	@scripts/install-deps web
deps-lint:
	@scripts/install-deps lint

# Configured every time (a second or so): the tests and benchmarks are built
# only where their libraries are installed, so a tree first built by make run
# picks them up once make test has installed them.
configure:
	@$(CONFIGURE) -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

# Everything the tree builds: with the test and benchmark libraries
# installed, the tests and the benchmarks too.
build: deps configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program and its front-end modules, and nothing else.
program: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target ombrith

# What an install puts in place: the program and its modules, the manual
# page, the bash completion and the icons.
installable: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target ombrith ombrith_install_files

run: program
	./$(BUILD)/ombrith $(ARGS)

# Installed stripped, as the package is. What it wrote is kept in a
# manifest of make install's own, with DESTDIR in its paths, which the
# tests' staged installs and the package (cmake's own manifest is theirs
# too) leave alone.
INSTALLED = $(BUILD)/make-install-manifest.txt
install: installable
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(INSTALLED)

# What the last make install wrote, by its manifest: exactly that.
uninstall:
	cmake -DMANIFEST=$(INSTALLED) -P packaging/uninstall.cmake

deb: deps-package installable
	cd $(BUILD) && cpack

# The layout against .clang-format, files of 400 lines at most, and
# clang-tidy's checks (.clang-tidy) on the program's compile commands.
lint: deps-lint program
	@scripts/lint $(BUILD)

# No tests found is a failure: a missing test library must not pass for green.
test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

bench: deps-bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/ombrith_bench $(BENCH_ARGS)
	test ! -x build-bench/bench/ombrith_window_bench || ./build-bench/bench/ombrith_window_bench
	bench/window_e2e.sh build-bench
	bench/terminal_e2e.sh build-bench
	$(MAKE) --no-print-directory bench-web

# The page timed in headless Chromium: the site as make web builds it.
bench-web: test-web-tools
	OMBRITH_SITE=$(abspath $(WEB_BUILD))/site OMBRITH_BUILD=$(abspath $(BUILD)) node bench/web_e2e.js

# Bounded runs of the fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer,
# one after another, each for FUZZ_SECONDS: the whole program, then each
# parser of outside input. FUZZERS=name runs only that one.
FUZZERS ?= program_fuzzer key_script_fuzzer key_decoder_fuzzer command_line_fuzzer settings_chunk_fuzzer settings_file_fuzzer
FUZZ_SECONDS ?= 600
fuzz: deps-fuzz
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DOMBRITH_FUZZ=ON -DOMBRITH_SANITIZE=ON -DOMBRITH_WERROR=OFF -DOMBRITH_BENCH=OFF -DOMBRITH_FRONT_ENDS=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do \
	  echo "fuzz: $$f for $(FUZZ_SECONDS) s"; \
	  mkdir -p build-fuzz/corpus/$$f; \
	  dict=tests/fuzz/$${f%_fuzzer}.dict; \
	  ./build-fuzz/tests/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
	    $$(test -f $$dict && echo -dict=$$dict) build-fuzz/corpus/$$f tests/fuzz/seeds/$$f || exit 1; \
	done

# The page: a build of its own with Debian's Emscripten. Its glyph table and
# its icons come from the native build's tools; pkg-config finds nothing, so
# no native library reaches it; emcc's own tools run on the system's node.
WEB_BUILD ?= build-web
PORT ?= 8080
export NODE_PATH ?= /usr/share/nodejs
web: deps-web configure
	cmake --build $(BUILD) -j $(JOBS) --target ombrith_make_glyph_table ombrith ombrith_make_icons
	PKG_CONFIG_LIBDIR= emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DOMBRITH_FRONT_ENDS=OFF \
	  -DOMBRITH_BENCH=OFF -DOMBRITH_GLYPH_TOOL=$(abspath $(BUILD))/tools/ombrith_make_glyph_table \
	  -DOMBRITH_RENDER_TOOL=$(abspath $(BUILD))/ombrith -DOMBRITH_ICON_TOOL=$(abspath $(BUILD))/tools/ombrith_make_icons
	cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	node scripts/serve-site.js $(WEB_BUILD)/site $(PORT)

# The page in headless Chromium, against pictures the native build draws. The
# test driver comes from the npm registry as its lockfile pins it, installed
# once (npm ci) like any other dependency.
test-web-tools: web
	cmake --build $(BUILD) -j $(JOBS) --target ombrith ombrith_web_reference
	@test tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json || \
	  (cd tests/web && npm ci --no-audit --no-fund --prefer-offline)
test-web: test-web-tools
	@# One file at a time: the sound is timed against the machine's clock.
	@for f in tests/web/*.test.js; do \
	  OMBRITH_SITE=$(abspath $(WEB_BUILD))/site OMBRITH_BUILD=$(abspath $(BUILD)) node --test $$f || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz $(WEB_BUILD)
