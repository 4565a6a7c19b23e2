#pragma once
// The offscreen backend the drawing benchmarks draw through, attached to the engine; null
// when it cannot be made (the benchmark then says so and skips).
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"

namespace mw {

inline std::unique_ptr<Backend> AttachHeadlessBackend(Engine& engine) {
  BackendOptions o;
  o.headless = true;
  std::string error;
  std::unique_ptr<Backend> backend = Backend::Create(o, &error);
  if (backend) backend->Attach(engine);
  return backend;
}

}  // namespace mw
