# The service worker for the site in SITE: the template with the list of the
# site's other FILES and a version that is a digest of them all, so that any
# change to the site is a new worker.
#
#   cmake -DTEMPLATE=service_worker.js -DSITE=<folder> "-DFILES=a;b" -DOUT=<file> -P make_service_worker.cmake
cmake_minimum_required(VERSION 3.20)
set(digests "")
set(quoted "")
foreach(name ${FILES})
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN quoted ", " list)
file(READ ${TEMPLATE} text)
string(REPLACE "@VERSION@" "${version}" text "${text}")
string(REPLACE "@FILES@" "${list}" text "${text}")
file(WRITE ${OUT} "${text}")
