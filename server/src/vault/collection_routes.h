#pragma once
// Collections: list, create (the creator becomes owner), read, rename (metadata with key
// version check) and delete (owners only; never the personal collection).

namespace coffermaster::server {

class ApiRoutes;

void registerCollectionRoutes(ApiRoutes &api);

} // namespace coffermaster::server
