# The Debian package of the installed layout (scripts/package runs cpack in build/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${KESTRANE_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Kestrane TOF Imager developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client for the ZMU time-of-flight 3D camera module")
set(CPACK_PACKAGE_DESCRIPTION
    "The Kestrane TOF Imager shows the live distance, amplitude, grayscale and
raw-sample images and the 3D point cloud of a ZMU time-of-flight camera module,
measures pixels, sets every acquisition parameter of the sensor, records frames
and runs the camera's calibrations.
.
The package also holds zmu-sim, a simulated camera with a synthetic scene, for
trying the client without hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KESTRANE_HOMEPAGE_URL}/")
# The libraries the binaries link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is built for the interpreter's version it was compiled against, and imports
# NumPy; neither shows in the libraries it links.
if(TARGET kestrane_python)
    math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), \
python3 (<< ${Python3_VERSION_MAJOR}.${next_minor}), python3-numpy")
endif()
# The software OpenGL driver for machines without a graphics driver of their own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Directories that the system owns are not the package's to create with other permissions.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
