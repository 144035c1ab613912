# The two ways in: `make run` builds the program and starts it, `make test` builds the checked
# build (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test. Both install the
# Debian packages they need when they are missing.
PREFIX ?= /usr/local
RELEASE := build/release
CHECKED := build/test
SHIPPED := build/release-test
BENCH := build/bench
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test install bench clean

all:
	@sh scripts/install-deps.sh build
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE)

run: all
	@./$(RELEASE)/hardy-weinberg

# The checked build first; then the optimised build that ships, with its own run of every test
# (the end-to-end tests then drive the release program).
test:
	@sh scripts/install-deps.sh test
	@cmake -S . -B $(CHECKED) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHW_TESTS=ON \
	  -DHW_SANITIZE=ON -DHW_WERROR=ON >/dev/null
	@cmake --build $(CHECKED)
	@ctest --test-dir $(CHECKED) --output-on-failure -j$(JOBS)
	@cmake -S . -B $(SHIPPED) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHW_TESTS=ON \
	  -DHW_WERROR=ON >/dev/null
	@cmake --build $(SHIPPED)
	@ctest --test-dir $(SHIPPED) --output-on-failure -j$(JOBS)

install: all
	@cmake --install $(RELEASE) --prefix $(PREFIX)

# The budgets of a person's waits, each beside its figure, then figures at the machine's scale as
# information; fails when a budget is missed.
bench:
	@sh scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHW_BENCH=ON >/dev/null
	@cmake --build $(BENCH)
	@./$(BENCH)/bench/hw_table_bench ./$(BENCH)/hardy-weinberg
	@./$(BENCH)/bench/hw_genotype_bench ./$(BENCH)/hardy-weinberg
	@sh bench/run_benches.sh $(BENCH)

clean:
	rm -rf build
