# The two commands of the README. Both install what is missing, then build.
BUILD ?= build
JOBS  ?= 2
DB    ?= $(BUILD)/bin/db/data2000.db

.PHONY: all setup build run test bench screenshots clean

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

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

screenshots: build
	QT_QPA_PLATFORM=offscreen bash scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)
