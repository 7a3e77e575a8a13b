# The two commands of the README. Both install what is missing, then build.
BUILD ?= build
JOBS  ?= 2
DB    ?= $(BUILD)/bin/db/data2000.db

.PHONY: all setup build run test bench screenshots clean fuzz

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

.PHONY: programs install package
PROGRAMS = quorin quorin-tool
PREFIX  ?= /usr/local

# Only what `run`, `install` and `package` need: the two programs, not the tests and benchmarks.
programs: setup $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAMS)

# Creates the demo database beside the program the first time, then starts Quorin.
run: programs
	@if [ ! -f $(DB) ]; then \
	  mkdir -p $(dir $(DB)) && $(BUILD)/bin/quorin-tool init $(DB) --demo && \
	  echo "Created the demo database $(DB) (user admin, empty password)."; \
	fi
	@if [ -x $(BUILD)/bin/quorin ]; then $(BUILD)/bin/quorin --db $(DB); \
	else echo "The desktop program is not built yet; the database is ready at $(DB)."; fi

# The programs, desktop entry, icons and manual pages under $(PREFIX); DESTDIR is honoured.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (quorin_VERSION_ARCH.deb) in $(BUILD), for `apt-get install ./quorin_*.deb`.
package: programs
	cd $(BUILD) && cpack -G DEB

# After the run, the slowest tests are listed, so a test that grows slow is seen.
test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS); status=$$?; \
	  bash $(CURDIR)/scripts/slowest_tests.sh . 10; exit $$status

# The benchmarks are not part of `all`: this builds and runs them, each with interleaved
# repetitions, and ends with the table of ratios and goals ($(BUILD)/bench/summary.tsv).
bench: build
	cmake --build $(BUILD) -j$(JOBS) --target bench
	@bash scripts/bench_table.sh $(BUILD)

# Runs every fuzz target for FUZZ_SECONDS (default 60) in a clang build of its own, with
# AddressSanitizer and UndefinedBehaviorSanitizer. New inputs go to $(FUZZ_BUILD)/corpus/<target>
# (the saved corpus in tests/fuzz/corpus is read, not changed); an input that crashes a target
# is written to $(FUZZ_BUILD)/crashes/<target>/: save it under tests/fuzz/regressions/<target>/.
FUZZ_SECONDS ?= 60
FUZZ_BUILD   ?= build-fuzz
fuzz: setup
	@command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed (scripts/setup.sh installs it)"; exit 1; }
	@if [ ! -f $(FUZZ_BUILD)/Makefile ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_FUZZ=ON; fi
	@targets=$$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$$//'); \
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $$targets || exit 1; \
	status=0; for t in $$targets; do \
	  name=$${t#fuzz_}; mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/crashes/$$name; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$name/ \
	    $(FUZZ_BUILD)/corpus/$$name tests/fuzz/corpus/$$name || status=1; \
	done; exit $$status

screenshots: build
	QT_QPA_PLATFORM=offscreen bash scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)
