# The two commands of a fresh machine: `make play` and `make test` (on a
# machine without make, ./play.sh and ./test.sh install it and run these).
BUILD ?= build
JOBS ?= $(shell nproc)
# The Debian packages: PLAY_PACKAGES build and run the game (./play.sh,
# make play), TEST_PACKAGES are those and everything the tests use besides
# (./test.sh, make test). tools/deps.sh reads these lines itself: a list is
# set with "=" and grown with "+=", one line a purpose; its words are
# package names or $(PLAY_PACKAGES).
PLAY_PACKAGES = make cmake ninja-build g++ pkg-config libsdl2-dev zlib1g-dev console-data
TEST_PACKAGES = $(PLAY_PACKAGES)
# unit tests and benchmarks (libpng: the tests read the screenshots back)
TEST_PACKAGES += libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
# the whole program and its window under a virtual X server (x11-utils: xwininfo, xprop)
TEST_PACKAGES += xvfb x11-utils xdotool imagemagick python3 evilwm xfonts-100dpi
# the sanitizer and fuzz builds
TEST_PACKAGES += clang libclang-rt-14-dev
# a game in a chess interface against another engine
TEST_PACKAGES += xboard polyglot stockfish
# the installation, the manual page and the Debian package (lintian checks it)
TEST_PACKAGES += dpkg-dev file desktop-file-utils groff-base lintian
# The web page (make web): the game's sources compiled by emscripten, the
# generators and the icon tool by g++; make web-serve serves it with node;
# its test (make web-test) plays it in chromium.
WEB_PACKAGES = make cmake ninja-build g++ zlib1g-dev console-data emscripten python3 nodejs
WEB_TEST_PACKAGES = $(WEB_PACKAGES) chromium
# The Windows program (make windows): the MinGW-w64 cross compiler (its
# POSIX-threads variant), zlib for it and NSIS for the installer; its tests
# (make windows-test) run under Wine, GoogleTest compiled from its sources,
# and the window under a virtual X server.
WINDOWS_PACKAGES = make cmake ninja-build g++ zlib1g-dev console-data g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis
WINDOWS_TEST_PACKAGES = $(WINDOWS_PACKAGES) wine64 googletest xvfb x11-utils xdotool imagemagick
# The Debian package (make deb): the game's packages, and dpkg-shlibdeps
# with the file tool it uses to find the libraries the program needs.
DEB_PACKAGES = $(PLAY_PACKAGES) dpkg-dev file

# What `make play` leaves out: the tests' packages and their build.
PACKAGE_LIST = test
TESTS = ON
play program: PACKAGE_LIST = play
play program: TESTS = OFF
# make install, uninstall and deb build the game alone too, in a folder of
# their own (INSTALL_BUILD, whatever BUILD says, also within make sanitize),
# so that their PREFIX stays out of the tests' build.
INSTALL_BUILD ?= build-install
install uninstall deb: PACKAGE_LIST = play
install uninstall deb: TESTS = OFF
install uninstall deb: override BUILD = $(INSTALL_BUILD)
deb: PACKAGE_LIST = deb

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: play program program-path test build configure deps node-deps sanitize clean install uninstall deb web web-serve web-test windows windows-test

# Only the game is built for playing, with the packages it needs; the tests
# are built by `make test`.
play: program
	mkdir -p play
	cd play && $(abspath $(BUILD))/tarnolis

# The program alone, built as users get it (tools/speed.sh measures it).
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target tarnolis

# The path of the program that `make program` builds: ./play.sh starts it
# itself, so that the program's own message and exit status end the run.
program-path:
	@echo $(abspath $(BUILD))/tarnolis

# Every test; CTEST_FLAGS narrows the run (make sanitize leaves out the
# tests labelled slow, the deep perft counts, which take minutes there).
CTEST_FLAGS ?=
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# The tests' build looks for node when it is configured, so it is
# installed first.
build: node-deps configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DTARNOLIS_TESTS=$(TESTS) $(CMAKE_FLAGS)

# Installs the Debian packages of the list that are missing (as root), or
# names the command that does.
deps:
	@sh tools/deps.sh --$(PACKAGE_LIST)

# The scripts in tools/ and the tests that use chess.js (the match runner,
# the book's and the tuning's scripts, the PGN tests, the kill loop) need
# node and npm (Debian's, unless some node is on the PATH already) and
# chess.js, installed into tools/node_modules from tools/package-lock.json
# when it is missing or older than the lock file.
node-deps: deps
	@if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then \
	  sh tools/deps.sh nodejs npm; \
	fi
	@[ tools/node_modules/.package-lock.json -nt tools/package-lock.json ] || \
	  (cd tools && npm ci --no-audit --no-fund --loglevel=error)

# The program, its desktop entry, icons, manual page and README under
# PREFIX (with DESTDIR in front, for staging); uninstall removes them.
install: configure
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS) --target tarnolis icons compressed_docs
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --strip

uninstall: configure
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	DESTDIR=$(DESTDIR) cmake --build $(BUILD) --target uninstall

# The Debian package tarnolis_VERSION_ARCH.deb, in the top folder; its
# library dependencies are found from the binary.
deb: configure
	cmake --build $(BUILD) -j $(JOBS) --target tarnolis icons compressed_docs
	cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/package
	cp $(BUILD)/package/tarnolis_*.deb .
	@ls tarnolis_*.deb

sanitize:
	$(MAKE) test BUILD=build-sanitize CTEST_FLAGS="-LE slow $(CTEST_FLAGS)" \
	  CMAKE_FLAGS="-DTARNOLIS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

# The web page: the program compiled by Debian's emscripten into
# build-web/site/, a folder for any static web server. emcc runs its tools
# with the node on the PATH, which finds emscripten's JavaScript packages
# through NODE_PATH.
WEB_BUILD ?= build-web
web:
	@sh tools/deps.sh --web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# make web-serve [PORT=N] serves it on 127.0.0.1 (port 8000) until Ctrl+C.
PORT ?= 8000
web-serve: web
	@node tools/web_server.js $(WEB_BUILD)/site $(PORT)

# The page in a real browser (Debian's chromium, headless), driven by
# puppeteer-core from the lock file in tests/web (node and npm as for the
# scripts in tools/); the native program draws the pictures the page is
# compared with.
web-test: web-test-deps
	TARNOLIS=$(abspath $(BUILD))/tarnolis TARNOLIS_SITE=$(abspath $(WEB_BUILD))/site node --test tests/web/

.PHONY: web-figures web-test-deps

# The page's figures (tools/web_figures.js): its size, the first picture,
# bench in the page against the native program, an idle page's CPU.
web-figures: web-test-deps
	node tools/web_figures.js $(WEB_BUILD)/site $(BUILD)/tarnolis

web-test-deps: node-deps configure web
	@sh tools/deps.sh --web-test
	cmake --build $(BUILD) -j $(JOBS) --target tarnolis
	@[ -f tests/web/node_modules/puppeteer-core/package.json ] || \
	  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

# The Windows program in build-windows/: tarnolis.exe (static, with the
# knight as its icon), tarnolis-VERSION-win64.zip and the installer
# tarnolis-VERSION-win64-setup.exe. The icon is drawn by make_icon of a
# native build of the game alone in build-windows/native (its tests compare
# the two programs too); the generators run on this machine.
WINDOWS_BUILD ?= build-windows
WINDOWS_TESTS ?= OFF
windows:
	@sh tools/deps.sh --windows
	@sh tools/deps.sh --play
	cmake -S . -B $(WINDOWS_BUILD)/native -G Ninja -DTARNOLIS_TESTS=OFF
	cmake --build $(WINDOWS_BUILD)/native -j $(JOBS) --target icons tarnolis
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=windows/mingw64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DTARNOLIS_ICON=$(abspath $(WINDOWS_BUILD))/native/icons/tarnolis.ico -DTARNOLIS_TESTS=$(WINDOWS_TESTS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@ls -l $(WINDOWS_BUILD)/tarnolis.exe $(WINDOWS_BUILD)/tarnolis-*-win64.zip $(WINDOWS_BUILD)/tarnolis-*-win64-setup.exe

# The Windows program's tests under Wine (and Xvfb for its window), against
# the native program.
windows-test: WINDOWS_TESTS = ON
windows-test: windows
	@sh tools/deps.sh --windows-test
	bash windows/test_windows.sh $(abspath $(WINDOWS_BUILD))

clean:
	rm -rf $(BUILD) build-sanitize $(INSTALL_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
