# Step 2, the toolchain's client library: MariaDB Connector/C (the libmariadb
# folder of Debian's mariadb source) as libmariadb.dll with Windows' own TLS
# (Schannel), its login plugins built in, once into $cache/connector-c-<key>,
# the key made of the source version, the options and the toolchain file.
# shellcheck shell=bash

mariadb_source_version=1:10.11.18-0+deb12u1
# Built for Windows 7's structures: with the default (Windows 10) one the
# Schannel chain engine that checks a certificate against a named authority
# (ssl-ca) is given a configuration larger than Windows 7 and Wine know, and
# refused ("CertCreateCertificateChainEngine failed. Invalid parameter").
mariadb_options=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-D_WIN32_WINNT=0x0601 -DWITH_SSL=SCHANNEL
  -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF
  -DWITH_EXTERNAL_ZLIB=OFF -DWITH_MSI=OFF -DCLIENT_PLUGIN_DIALOG=STATIC
  -DCLIENT_PLUGIN_CLIENT_ED25519=STATIC -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC
  -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=STATIC
  -DCLIENT_PLUGIN_PVIO_SHMEM=STATIC -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF
)
# The source version asked for first; Debian's archive keeps only the newest
# of a suite, so the version of the installed client library comes next.
mariadb_versions=("$mariadb_source_version")
installed_mariadb=$(dpkg-query -W -f='${Version}' libmariadb3 2>/dev/null || true)
if [ -n "$installed_mariadb" ] && [ "$installed_mariadb" != "$mariadb_source_version" ]; then
  mariadb_versions+=("$installed_mariadb")
fi

connector_prefix_for() {
  local key
  key=$(printf '%s\n' "$1" "${mariadb_options[@]}" | cat - "$toolchain" | sha256sum | cut -c1-12)
  echo "$cache/connector-c-$key"
}

# made_connector_prefix: the Connector/C already built, of the first version
# that has one; false when there is none.
made_connector_prefix() {
  local version prefix
  for version in "${mariadb_versions[@]}"; do
    prefix=$(connector_prefix_for "$version")
    if [ -f "$prefix/.complete" ]; then echo "$prefix"; return 0; fi
  done
  return 1
}

build_connector() {
  if made_connector_prefix > /dev/null; then return 0; fi
  local version prefix
  for version in "${mariadb_versions[@]}"; do
    fetch_source "mariadb-$version" "mariadb=$version" && break
    version=""
  done
  [ -n "$version" ] || not_run "$windows_status_sources" "no mariadb source package could be fetched"
  prefix=$(connector_prefix_for "$version")
  local work=$cache/work/${prefix##*/}
  rm -rf "$work" && mkdir -p "$work"
  log "building Connector/C ($version) for Windows once into $prefix"
  tar -xf "$cache/src/mariadb-$version"/mariadb_*.orig.tar.gz -C "$work" --wildcards '*/libmariadb/*'
  local src
  src=$(find "$work" -mindepth 2 -maxdepth 2 -type d -name libmariadb | head -1)
  local started=$SECONDS
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${mariadb_options[@]}" > "$work/configure.log"
  cmake --build "$work/build" -j "$jobs" > "$work/build.log"
  cmake --install "$work/build" > /dev/null
  rm -rf "$work"
  touch "$prefix/.complete"
  log "Connector/C built in $((SECONDS - started)) s"
}
