# The two ways in: `make run` builds the program and starts it, `make test` builds the checked
# build (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test. Both install the
# Debian packages they need when they are missing.
PREFIX ?= /usr/local
RELEASE := build/release
CHECKED := build/test
BENCH := build/bench

.PHONY: all run test install bench clean

all:
	@sh scripts/install-deps.sh build
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE)

run: all
	@./$(RELEASE)/hardy-weinberg

test:
	@sh scripts/install-deps.sh test
	@cmake -S . -B $(CHECKED) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHW_TESTS=ON \
	  -DHW_SANITIZE=ON -DHW_WERROR=ON >/dev/null
	@cmake --build $(CHECKED)
	@ctest --test-dir $(CHECKED) --output-on-failure -j2

install: all
	@cmake --install $(RELEASE) --prefix $(PREFIX)

bench:
	@sh scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHW_BENCH=ON >/dev/null
	@cmake --build $(BENCH)
	@./$(BENCH)/bench/hw_bench ./$(BENCH)/hardy-weinberg

clean:
	rm -rf build
