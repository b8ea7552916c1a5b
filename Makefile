# The two commands of a fresh machine: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev \
           libgtest-dev libgmock-dev libbenchmark-dev console-data xvfb xdotool imagemagick python3 evilwm \
           stockfish

.PHONY: play test build deps match-deps sanitize clean

play: build
	mkdir -p play
	cd play && $(abspath $(BUILD))/tarnolis

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Installs the Debian packages that are missing (as root), or names them.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:" $$missing; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update -q && apt-get install -y -q $$missing; \
	  else \
	    echo "missing packages; run:"; echo "  sudo apt-get install -y" $$missing; exit 1; \
	  fi; \
	fi
	@$(MAKE) --no-print-directory match-deps

# The match runner needs node and npm (Debian's, unless some node is on the
# PATH already) and its one package, installed from the lock file.
match-deps:
	@if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing: nodejs npm"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update -q && apt-get install -y -q nodejs npm; \
	  else \
	    echo "node or npm missing; run:"; echo "  sudo apt-get install -y nodejs npm"; exit 1; \
	  fi; \
	fi
	@[ -f tools/match/node_modules/chess.js/package.json ] || \
	  (cd tools/match && npm ci --no-audit --no-fund --loglevel=error)

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTARNOLIS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

clean:
	rm -rf $(BUILD) build-sanitize
