# The two set-up commands are `make run` and `make test`; everything else is a helper.
# Parallel jobs: every core by default.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps build program run test test-fast test-plain asan bench content-sheet fuzz tour clean format format-check soak web web-test web-measure

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	GK_CONTENT_JOBS=$(JOBS) cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  exec $(BUILD)/glimmerkin; \
	else \
	  echo "No display found: playing the headless tour instead, screenshots in $(BUILD)/tour/"; \
	  $(MAKE) --no-print-directory tour; \
	fi

tour: build
	@rm -rf $(BUILD)/tour && mkdir -p $(BUILD)/tour
	cd $(BUILD)/tour && ../glimmerkin --headless --data-dir data --journal journal.jsonl --seed 1 --script ../../tools/tour.txt

# Every test in the plain build: the quick loop while working.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# `make test` runs each test once: the unit, game and script tests in the sanitizer build, and here only what
# needs the plain program itself (the real window, installing, the package), so the plain build makes just
# the program and its content.
program: deps $(BUILD)/CMakeCache.txt
	GK_CONTENT_JOBS=$(JOBS) cmake --build $(BUILD) -j$(JOBS) --target glimmerkin content

test-plain: program
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -L plain

# The sanitizer build runs against the plain build's generated content instead of making it again.
asan: deps $(BUILD)/CMakeCache.txt
	GK_CONTENT_JOBS=$(JOBS) cmake --build $(BUILD) --target content
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGK_SANITIZE=ON -DGK_CONTENT_FROM=$(abspath $(BUILD))/content >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

test: format-check test-plain asan web-test

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target gk_bench
	$(BUILD)/gk_bench $(BUILD)/glimmerkin

content-sheet: build
	python3 tools/content/sheet.py --content $(BUILD)/content --out $(BUILD)/content-sheet

fuzz: deps
	@tools/install-deps.sh fuzz
	tools/fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The tree stays in its one style: `make test` fails on a file that `make format` would change.
format-check: deps
	@command -v clang-format >/dev/null || { echo "format-check: clang-format is missing" >&2; exit 1; }
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Installing: `make install [PREFIX=/usr/local] [DESTDIR=...]`, `make uninstall` removes what the last
# `make install` put there, `make deb` builds the Debian package into $(BUILD)/deb/.
PREFIX ?= /usr/local
.PHONY: install install-files uninstall deb screenshots

install: build
	@$(MAKE) --no-print-directory install-files

# The install step alone, from a finished build (the install checks use it too).
install-files:
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@# CMake's manifest leaves DESTDIR out; the copy keeps the paths as written, for uninstall.
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt

uninstall:
	cmake -DMANIFEST=$(BUILD)/installed-files.txt -P tools/uninstall.cmake

deb: build
	tools/make-deb.sh $(BUILD) $(BUILD)/deb

# The software centre's screenshots: the headless tour's shots named in the metadata.
screenshots: tour
	tools/screenshots.sh $(BUILD)/tour $(BUILD)/screenshots

# The soak run for as long as asked: SOAK_SEEDS seeds, SOAK_EVENTS events per screen and seed.
SOAK_SEEDS ?= 8
SOAK_EVENTS ?= 1000
soak: build
	python3 tools/soak.py $(BUILD)/glimmerkin $(BUILD)/soak-long --seeds $(SOAK_SEEDS) --events $(SOAK_EVENTS) \
	  --jobs $(JOBS) --timeout 36000

# The browser build (emscripten's linker runs node scripts that need Debian's node modules, which a node
# from elsewhere does not search): libraries compiled once from Debian's sources into $(WEB)/deps, the program linked with
# emscripten, the servable folder in $(WEB)/.
WEB ?= build-web
WEB_ABS = $(abspath $(WEB))

web:
	@tools/install-deps.sh --web
	@JOBS=$(JOBS) tools/web/build-deps.sh $(WEB)/deps
	@mkdir -p $(BUILD)/content && python3 tools/content/build.py --out $(BUILD)/content
	@[ -f $(WEB)/program/CMakeCache.txt ] || emcmake cmake -S web -B $(WEB)/program -DGK_WEB_DEPS=$(WEB_ABS)/deps/prefix \
	  -DGK_CONTENT_DIR=$(abspath $(BUILD))/content >/dev/null
	NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH} cmake --build $(WEB)/program -j$(JOBS)
	@python3 tools/web/package.py --program $(WEB)/program --page web/page --content $(BUILD)/content --out $(WEB)

# npm packages for the browser test live in the build tree.
$(WEB)/node/node_modules/playwright-core/package.json: tests/web/package.json
	@mkdir -p $(WEB)/node && cp tests/web/package.json $(WEB)/node/
	cd $(WEB)/node && npm install --no-audit --no-fund --loglevel=error
	@touch $@

# The scripts run from beside their packages (module imports resolve from the script's folder).
web-test: web $(WEB)/node/node_modules/playwright-core/package.json
	@cp tests/web/*.mjs $(WEB)/node/
	node $(WEB)/node/browser_test.mjs $(WEB)

web-measure: web $(WEB)/node/node_modules/playwright-core/package.json
	@cp tests/web/*.mjs $(WEB)/node/
	node $(WEB)/node/measure.mjs $(WEB) $(WEB)/shots
