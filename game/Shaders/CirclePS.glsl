#version 330 core
in vec2 vLocal;
out vec4 fragColor;

void main() {
  float d = length(vLocal);
  if (d > 1.0 || d < 0.9) discard;
  fragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
