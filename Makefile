# Every target does its own set-up, so a fresh Debian 12 machine needs only `make run` or `make test`.
SHELL := /bin/bash
BUILD := build
HOST_BUILD := $(BUILD)/host
HOST_BIN := $(HOST_BUILD)/kestrova
UI_SOURCES := $(shell find ui -type f -not -name '*.test.ts' -not -name '*.test.tsx' 2>/dev/null) vite.config.ts tsconfig.json
HOST_SOURCES := $(shell find host icons -type f 2>/dev/null)
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24"
VERSION := $(shell sed -n 's/^  "version": "\(.*\)",$$/\1/p' package.json)
DEB := $(BUILD)/packages/kestrova_$(subst -,~,$(VERSION))_amd64.deb

.PHONY: all setup run preview test test-host test-ui test-e2e-browser test-e2e-desktop test-packaging test-deb-root check format bench stress release clean windows test-windows

# `make` alone sets up and builds the desktop program.
all: setup $(HOST_BIN)

setup: $(BUILD)/.apt-stamp node_modules/.install-stamp

$(BUILD)/.apt-stamp: scripts/apt-packages.sh
	@bash scripts/with-setup-lock.sh bash scripts/apt-packages.sh
	@mkdir -p $(BUILD) && touch $@

# Checked again under the lock: a target that waited finds the packages another one has just installed.
node_modules/.install-stamp: package.json package-lock.json
	@bash scripts/with-setup-lock.sh bash -c '[ $@ -nt package.json ] && [ $@ -nt package-lock.json ] || \
	  { npm ci --no-audit --no-fund --loglevel=error >/dev/null && touch $@; }'

dist/index.html: node_modules/.install-stamp $(UI_SOURCES)
	@npx vite build --logLevel error

$(HOST_BIN): $(BUILD)/.apt-stamp dist/index.html $(HOST_SOURCES)
	@cmake -S host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(HOST_BUILD) -j 2 -- --no-print-directory >/dev/null

# The host is only built when there is a display to show it on.
run: setup
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "화면(DISPLAY)이 없어 브라우저 미리보기를 http://localhost:1420 에서 엽니다."; \
	  npx vite --port 1420 --strictPort --logLevel warn; \
	else \
	  $(MAKE) --no-print-directory $(HOST_BIN) && $(CURDIR)/$(HOST_BIN); \
	fi

preview: setup
	@npx vite --port 1420 --strictPort

test: setup $(HOST_BIN) test-host test-windows test-ui test-e2e-browser test-e2e-desktop test-packaging

test-host: $(HOST_BIN)
	@cd $(HOST_BUILD) && ctest --output-on-failure

# The Windows program, cross-built with mingw-w64 and tested under Wine (docs/windows.md).
WINDOWS_BUILD := $(BUILD)/windows
WINDOWS_EXE := $(WINDOWS_BUILD)/kestrova.exe

windows: $(WINDOWS_EXE)

$(BUILD)/windows-deps/.ready: scripts/windows-deps.sh scripts/webview2-sdk.proj
	@bash scripts/with-setup-lock.sh bash scripts/windows-deps.sh
	@touch $@

$(WINDOWS_EXE): $(BUILD)/windows-deps/.ready dist/index.html $(HOST_SOURCES)
	@cmake -S host -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/host/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j 2 -- --no-print-directory >/dev/null

test-windows: $(WINDOWS_EXE)
	@$(XVFB) bash scripts/test-windows.sh

test-ui: node_modules/.install-stamp
	@npx vitest run

test-e2e-browser: setup dist/index.html
	@npx vitest run --config e2e/vitest.browser.config.ts

test-e2e-desktop: setup $(HOST_BIN)
	@$(XVFB) npx vitest run --config e2e/vitest.desktop.config.ts

# The .msi under Wine (installed by hand and by the Windows program's update service) and the .deb's
# contents, fields and lintian's verdict.
test-packaging: setup $(HOST_BIN) $(WINDOWS_EXE)
	@$(XVFB) npx vitest run --config e2e/vitest.packaging.config.ts

# The .deb installed, started and removed in a clean Debian 12 root (needs root or sudo).
test-deb-root: $(DEB)
	@bash scripts/deb-clean-root-check.sh $(DEB)

$(DEB): $(HOST_BIN) scripts/package-deb.sh $(wildcard packaging/linux/*)
	@bash scripts/package-deb.sh $(HOST_BIN) $(VERSION) $(@D) >/dev/null

check: setup
	@find host -name '*.cpp' -o -name '*.hpp' | xargs clang-format --dry-run --Werror
	@npx tsc --noEmit -p tsconfig.json
	@npx eslint --max-warnings 0 ui e2e bench
	@npx prettier --check "ui/**/*.{ts,tsx,css}" "e2e/**/*.ts" "bench/**/*.ts" --log-level warn

format: node_modules/.install-stamp
	@find host -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i
	@npx prettier --write "ui/**/*.{ts,tsx,css}" "e2e/**/*.ts" "bench/**/*.ts" --log-level warn

bench: setup dist/index.html
	@set -e; for b in bench/*.bench.ts; do echo "== $$b"; npx tsx "$$b"; done

# The long forms of the crash, disk-fault and hostile-input checks that `make test` runs briefly.
stress: setup $(HOST_BIN)
	@set -o pipefail; cd $(HOST_BUILD) && KESTROVA_KILLS=10000 ./host_tests --gtest_filter='KillLoop*:WriteFault*' | grep -E '^(kills|fault points)|PASSED|FAILED'
	@KESTROVA_FUZZ_SECONDS=100 npx vitest run ui/import/hostileInput.test.ts
	@npx tsx bench/bombs.stress.ts

# Signed release folder: KESTROVA_SIGNING_KEY=<minisign secret key> KESTROVA_RELEASE_URL=<https folder> make release
release: setup $(BUILD)/windows-deps/.ready
	@bash scripts/release.sh

clean:
	rm -rf $(BUILD) dist
