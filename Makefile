# Set-up, build and run for a Debian 12 machine.
#   make play   installs what is missing, builds the game alone, and starts it in game/
#   make test   installs what is missing, builds, and runs every test
#   make test-whole  runs every suite's binary whole (in order and shuffled)
#   make test-engine builds and tests the engine library without the game
#   make soak   long runs: the flow soak and chaos seeds 1-40 of the whole game
# What the game needs to build and run (`make play`, a packager's build).
PLAY_PACKAGES := build-essential cmake ninja-build pkg-config \
  libsdl2-dev libepoxy-dev libfreetype-dev libpng-dev rapidjson-dev libstb-dev libtheora-dev libogg-dev \
  libsndfile1-dev libvorbis-dev libgl1-mesa-dri libegl-mesa0
# And what the tests and benchmarks need: the test libraries, a private X
# server with and without a window manager, the tools that look at it, and
# XTest, through which a bench presses keys in the real game.
PACKAGES := $(PLAY_PACKAGES) clang libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox x11-utils libxtst-dev
# What `make content` needs: the imaging package and the fonts the generator
# draws with, and the libraries its sound and movie encoders are built against.
CONTENT_PACKAGES := python3 python3-pil fonts-liberation fonts-lobster build-essential pkg-config \
  libsndfile1-dev libvorbis-dev libogg-dev libtheora-dev
JOBS := $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps play-deps content-deps build build-asan play test test-whole test-engine test-sanitize chaos soak fuzz bench content clean

# Installs the Debian packages of the list given, those that are missing.
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

play-deps:
	$(call install_missing,$(PLAY_PACKAGES))

content-deps:
	$(call install_missing,$(CONTENT_PACKAGES))

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIRIBANE_SANITIZE=ON -DKIRIBANE_BENCH=OFF
	cmake --build build-asan -j $(JOBS)

# Without the tests: playing needs neither GoogleTest nor the test tools.
play: play-deps
	cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKIRIBANE_BENCH=OFF
	cmake --build build-play -j $(JOBS)
	cd game && ../build-play/kiribane

test: build
	ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 300

# Each suite's binary run whole, in order and shuffled: no test leans on another.
test-whole: build
	tools/run_whole_suites.sh build $(JOBS)

# The engine library alone (platform/, engine/, render/, physics/) and the
# tests of the engine's code (tests/CMakeLists.txt names their folders), built
# without the game's folders.
test-engine: deps
	cmake -S . -B build-engine -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIRIBANE_ENGINE_ONLY=ON -DKIRIBANE_BENCH=OFF
	cmake --build build-engine -j $(JOBS)
	ctest --test-dir build-engine -j $(JOBS) --output-on-failure --timeout 300
	tools/run_whole_suites.sh build-engine $(JOBS)

test-sanitize: build-asan
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 600

# The scripted player's chaos style, whole game, under the sanitizers: the
# seeds CHAOS_SEEDS ("A,B,C" or "FIRST-LAST") at a CHAOS_SIZE window (empty:
# the shipped size), drawn at CHAOS_SCALE of it (the same run, far less fill).
CHAOS_SEEDS := 1-15
CHAOS_SIZE :=
CHAOS_SCALE := 0.125
chaos: build-asan
	tools/scripted/run_chaos.sh build-asan $(CHAOS_SEEDS) $(JOBS) "$(CHAOS_SIZE)" $(CHAOS_SCALE)

# The long runs CI leaves out: the flow soak and 40 chaos seeds.
soak: build build-asan
	ctest --test-dir build -L soak --output-on-failure --timeout 600
	tools/scripted/run_chaos.sh build-asan 1-40 $(JOBS) "$(CHAOS_SIZE)" $(CHAOS_SCALE)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIRIBANE_FUZZ=ON -DKIRIBANE_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	tools/run_fuzzers.sh build-fuzz 20

bench: build
	@failed=""; for b in build/bench/*_bench; do [ -x "$$b" ] || continue; $$b || failed="$$failed $$(basename $$b)"; done; \
	if [ -n "$$failed" ]; then echo "make bench: figures not met in:$$failed"; exit 1; fi

content: content-deps
	/usr/bin/python3 tools/content/generate.py

clean:
	rm -rf build build-asan build-fuzz build-engine build-play
