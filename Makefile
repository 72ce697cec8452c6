# Tumbo: `make demo` builds and runs the sample program, `make test` builds
# every preset and runs every test. Both install missing Debian packages first.

PACKAGES := cmake make g++ pkg-config \
	g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
	binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
	wine wine64 xvfb xauth fonts-liberation \
	googletest libfreetype-dev imagemagick

.PHONY: all deps native windows windows32 test demo clean

all: native windows windows32

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

demo: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows --target TUMBO95 TumboAPP demodriver
	tools/demo/run-demo.sh build/windows

clean:
	rm -rf build out
