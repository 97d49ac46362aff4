/*
 * Lets a template builder reach the engine only after its path passes the table's check.
 */
#include "content/template_kit.h"

#include "content/templates.h"

void kit::Register(engine::Engine& engine, const std::string& path, engine::Engine::TemplateBuilder build) {
    TemplatePaths::Require(path);
    engine.RegisterTemplate(path, std::move(build));
}
