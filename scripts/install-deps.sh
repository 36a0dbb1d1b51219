#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing varok need.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git lld ccache
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsimdjson-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev libpsl-dev
  libglib2.0-dev libpango1.0-dev libcairo2-dev libharfbuzz-dev libfontconfig-dev
  libgdk-pixbuf-2.0-dev libgif-dev libjpeg62-turbo-dev libpng-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-ukij-uyghur fonts-wqy-zenhei
  # Emoji, flags and joined sequences included, reach it through fontconfig's fallback.
  fonts-noto-color-emoji
  # The web engine and the desktop window; the engine's tests run under a virtual X server.
  libwebkit2gtk-4.1-dev libgtk-3-dev xvfb xauth
  # The walks in a window click through the X server's XTest extension, as a mouse would.
  libxtst-dev
  # The HTTP client's tests serve HTTP/2 over TLS of their own.
  libnghttp2-dev libssl-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}; run as root to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
