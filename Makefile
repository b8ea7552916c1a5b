# The two commands of a fresh machine: `make play` and `make test` (on a
# machine without make, ./play.sh and ./test.sh install it and run these).
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = make cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev \
           libgtest-dev libgmock-dev libbenchmark-dev console-data xvfb xdotool imagemagick python3 evilwm xfonts-100dpi clang libclang-rt-14-dev xboard polyglot \
           stockfish

.PHONY: play test build configure deps match-deps sanitize clean

# Only the game is built for playing; the tests are built by `make test`.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target tarnolis
	mkdir -p play
	cd play && $(abspath $(BUILD))/tarnolis

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# The tests' build looks for node and npm when it is configured, so they
# are installed first.
build: match-deps configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Installs the Debian packages that are missing (as root), or names the
# command that does.
deps:
	@sh tools/deps.sh

# The match runner needs node and npm (Debian's, unless some node is on the
# PATH already) and its one package, installed from the lock file.
match-deps: deps
	@if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then \
	  sh tools/deps.sh nodejs npm; \
	fi
	@[ -f tools/match/node_modules/chess.js/package.json ] || \
	  (cd tools/match && npm ci --no-audit --no-fund --loglevel=error)

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTARNOLIS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

clean:
	rm -rf $(BUILD) build-sanitize
