# Writes the offline worker (TEMPLATE to OUTPUT): the site's FILES, relative to SITE, and a
# digest of their contents as the name of the store that keeps them. FILES is separated by
# commas.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
list(TRANSFORM FILES REPLACE "^(.+)$" "'\\1'")
list(JOIN FILES ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
