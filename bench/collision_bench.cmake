# The collision queries and the ellipsoid sweep against a loop over all triangles and
# against Embree (Debian libembree-dev) on the same triangles. Built only when Embree is found.
# (Included, not a subdirectory: no return() here, it would end the including file.)
find_package(embree 3 QUIET)
if(embree_FOUND AND TARGET collision_object AND TARGET collision_response)
  add_executable(collision_bench collision_bench.cpp collision_level.cpp allocation_counter.cpp)
  target_link_libraries(collision_bench PRIVATE kelvane_warnings collision_object collision_response
                        Corelith embree benchmark::benchmark)
  set_target_properties(collision_bench PROPERTIES
    BUILD_RPATH "${KELVANE_CHANNELS_DIR};${KELVANE_STAGE_DIR}")
else()
  message(STATUS "bench: the collision benchmark needs Embree 3 (libembree-dev)")
endif()
