# Writes the offline worker (TEMPLATE to OUTPUT): the site's FILES, relative to SITE, each with
# the SHA-256 of its contents, and a digest of them all as the build's version. FILES is
# separated by commas.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(entries "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND entries "'${file}': '${digest}'")
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
list(JOIN entries ",\n  " SITE_DIGESTS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
