# cmake -DSITE_DIR=... -DTEMPLATE=... -DFILES="a;b" -P site_version.cmake
# writes SITE_DIR/service-worker.js from the template: its version is a
# hash of the names and contents of the site's files, its list those files
# (and the folder itself, the page's address).
set(digests "")
set(names "'./'")
foreach(name ${FILES})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND names ", '${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${names})
file(READ ${TEMPLATE} template)
string(CONFIGURE "${template}" worker @ONLY)
file(WRITE ${SITE_DIR}/service-worker.js "${worker}")
