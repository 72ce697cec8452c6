# Tumbo: `make demo` builds and runs the sample program, `make test` builds
# every preset and runs every test, `make dist` makes the developer kit in
# dist/, `make studio` builds the studio page and serves it on 127.0.0.1
# (PORT, 8095 by default). Each installs missing Debian packages first.

# every build uses the machine's processors (tools/build-jobs.sh)
export CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell tools/build-jobs.sh)

PACKAGES := cmake make g++ pkg-config \
	g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
	binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
	wine wine64 xvfb xauth fonts-liberation fonts-droid-fallback fonts-nanum fonts-dejavu-core \
	googletest libfreetype-dev libgif-dev libpng-dev imagemagick llvm-14

FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60

STUDIO_PACKAGES := emscripten
PORT ?= 8095

.PHONY: all deps native windows windows32 test demo bench dist fuzz studio studio-page clean

all: native windows windows32

deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing Debian packages:$$missing"; \
	    sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	    $$sudo apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq $$missing; \
	fi

native windows windows32: deps
	cmake --preset $@ >/dev/null
	cmake --build --preset $@

test: deps
	tests/run-all.sh

# The developer kit from release builds of both architectures and the
# studio page: dist/tumbo95-VERSION-windows.zip and the same folder beside it.
KIT_TARGETS := TUMBO95 tumbo95_import_libraries TumboAPP tnf
dist: deps studio-page
	for preset in windows windows32; do \
	    cmake --preset $$preset >/dev/null && \
	    cmake --build --preset $$preset --target $(KIT_TARGETS) || exit 1; \
	done
	cmake -P kit/dist.cmake

demo: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows --target TUMBO95 TumboAPP demodriver
	tools/demo/run-demo.sh build/windows

# Builds walkbench and characterbench and runs them under Wine (walkbench at
# 100 % and at 200 %), then the
# portable layer's own benchmark in the native release build; prints their
# figures.
bench: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows --target walkbench characterbench
	bench/run-wine.sh build/windows/bin/walkbench.exe
	bench/run-wine.sh build/windows/bin/walkbench.exe --scale 200
	bench/run-wine.sh build/windows/bin/characterbench.exe
	cmake --preset native-release >/dev/null
	cmake --build --preset native-release --target layerbench
	build/native-release/bin/layerbench

# Runs each fuzz target for FUZZ_SECONDS, starting from the sample toon, the
# hand-made call sequences, packs of the built-in character and the second
# character's pack, and the inputs of past findings; the corpora grow in
# build/fuzz/corpus.
FUZZ_TARGETS := toonstore_fuzz toonfile_fuzz protocol_fuzz toontext_fuzz character_fuzz

fuzz:
	$(MAKE) deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	for t in $(FUZZ_TARGETS); do mkdir -p build/fuzz/corpus/$$t; done
	cp host/resources/INTRO.tnf build/fuzz/corpus/toonstore_fuzz/
	cp host/resources/INTRO.tnf build/fuzz/corpus/toonfile_fuzz/
	cp tools/fuzz/seeds/protocol/* build/fuzz/corpus/protocol_fuzz/
	cp tests/toonstore/*.txt build/fuzz/corpus/toontext_fuzz/
	cp build/fuzz/tools/fuzz/character-seeds/*.tch characters/*.tch build/fuzz/corpus/character_fuzz/
	for t in $(FUZZ_TARGETS); do \
	    if [ -d tools/fuzz/findings/$$t ]; then cp tools/fuzz/findings/$$t/* build/fuzz/corpus/$$t/; fi; \
	done
	cd build/fuzz && for t in $(FUZZ_TARGETS); do \
	    echo "=== $$t"; \
	    len=4096; [ $$t != character_fuzz ] || len=16384; \
	    bin/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -print_final_stats=1 corpus/$$t || exit 1; \
	done

# The studio: the engine in WebAssembly and the page around it, bundled into
# build/studio/page (with the self-contained tumbo-studio.html); the page's
# npm packages come from its lock.
studio/node_modules/.package-lock.json: studio/package-lock.json
	cd studio && npm ci --no-audit --no-fund

studio-page:
	$(MAKE) deps EXTRA_PACKAGES="$(STUDIO_PACKAGES)"
	command -v npm >/dev/null || $(MAKE) deps EXTRA_PACKAGES="npm"
	$(MAKE) studio/node_modules/.package-lock.json
	cmake --preset studio >/dev/null
	cmake --build --preset studio

studio: studio-page
	node studio/serve.mjs build/studio/page $(PORT)

clean:
	rm -rf build out dist
